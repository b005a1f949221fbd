#pragma once
// The tray menu's hotkey items: one row per hotkey, in the order the hotkeys were registered,
// shown as a list inside the menu. A menu lays out every one of its items each time it opens
// after a change; the list lays out only the rows on screen, and adding or removing a row does
// not walk the others.
#include <QAbstractListModel>
#include <QListView>

#include <cstdint>
#include <functional>
#include <vector>

class QMenu;
class QWidgetAction;
class THotZabro;

class TrayHotKeyModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // The hotkey's name; Qt::UserRole: its identifier, the item's tag.
    QVariant data(const QModelIndex& index, int role) const override;

    void Append(THotZabro& hotkey);
    void Remove(const THotZabro& hotkey);
    void Renamed(const THotZabro& hotkey);
    void Reset(std::vector<THotZabro*> hotkeys);
    int32_t TagAt(int row) const;
    // -1 when the hotkey has no row.
    int FindRow(const THotZabro& hotkey) const;

private:
    std::vector<THotZabro*> Rows;  // not owned; a row goes before its hotkey does
};

// The list as the menu's last item: rows as high as menu items, highlighted as the menu's own
// items are and one item at a time with them (the row under the pointer, or the one the arrow
// keys reached); a click or Enter picks a row and closes the menu.
class TrayHotKeyView : public QListView {
public:
    TrayHotKeyView(QMenu& menu, TrayHotKeyModel& model, std::function<void(int row)> picked);
    // The menu's item that holds the list.
    void SetMenuItem(QAction* item) { Item = item; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    // A click on the row.
    void Pick(int row);
    // The highlighted row, -1 for none.
    int HighlightedRow() const;

    static constexpr int RowHeight = 22;
    static constexpr int MaxVisibleRows = 24;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The row becomes the menu's one highlighted item.
    void Highlight(int row);
    void ClearHighlight();

    QMenu& Menu;
    QAction* Item = nullptr;
    std::function<void(int row)> Picked;
    bool Highlighting = false;
    bool CameFromBelow = false;  // the last arrow key the menu took was Up
};
