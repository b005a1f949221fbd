#include "app/TrayHotKeyList.h"

#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace {

// Each row drawn as the menu draws its own items, so the list reads as the rest of the menu.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QMenu& menu, QObject* parent) : QStyledItemDelegate(parent), Menu(menu) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TrayHotKeyView::RowHeight};
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionMenuItem item;
        item.initFrom(&Menu);
        item.rect = option.rect;
        item.state = QStyle::State_Enabled;
        if (option.state & QStyle::State_Selected) item.state |= QStyle::State_Selected;
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.checkType = QStyleOptionMenuItem::NotCheckable;
        item.text = index.data().toString().replace(QLatin1Char('&'), QStringLiteral("&&"));
        item.font = Menu.font();
        item.maxIconWidth = 0;
        item.reservedShortcutWidth = 0;
        Menu.style()->drawControl(QStyle::CE_MenuItem, &item, painter, &Menu);
    }

private:
    QMenu& Menu;
};

}  // namespace

int TrayHotKeyModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(Rows.size()); }

QVariant TrayHotKeyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= int(Rows.size())) return {};
    const THotZabro& hotkey = *Rows[size_t(index.row())];
    if (role == Qt::DisplayRole) return FromCp1252(ShownText(hotkey.Name));
    if (role == Qt::UserRole) return hotkey.ID;
    return {};
}

int32_t TrayHotKeyModel::TagAt(int row) const {
    return row >= 0 && row < int(Rows.size()) ? Rows[size_t(row)]->ID : -1;
}

int TrayHotKeyModel::FindRow(const THotZabro& hotkey) const {
    const auto found = std::find(Rows.begin(), Rows.end(), &hotkey);
    return found == Rows.end() ? -1 : int(found - Rows.begin());
}

void TrayHotKeyModel::Append(THotZabro& hotkey) {
    const int row = int(Rows.size());
    beginInsertRows({}, row, row);
    Rows.push_back(&hotkey);
    endInsertRows();
}

void TrayHotKeyModel::Remove(const THotZabro& hotkey) {
    const int row = FindRow(hotkey);
    if (row < 0) return;
    beginRemoveRows({}, row, row);
    Rows.erase(Rows.begin() + row);
    endRemoveRows();
}

void TrayHotKeyModel::Renamed(const THotZabro& hotkey) {
    if (const int row = FindRow(hotkey); row >= 0) emit dataChanged(index(row), index(row));
}

void TrayHotKeyModel::Reset(std::vector<THotZabro*> hotkeys) {
    beginResetModel();
    Rows = std::move(hotkeys);
    endResetModel();
}

TrayHotKeyView::TrayHotKeyView(QMenu& menu, TrayHotKeyModel& model, std::function<void(int row)> picked)
    : QListView(&menu), Menu(menu), Picked(std::move(picked)) {
    setModel(&model);
    setItemDelegate(new RowDelegate(menu, this));
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setTextElideMode(Qt::ElideRight);
    setFont(menu.font());
    // The menu paints the background; the rows paint themselves as its items.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { Pick(index.row()); });
}

QSize TrayHotKeyView::sizeHint() const {
    const int rows = std::min(model()->rowCount(), MaxVisibleRows);
    return {240, rows * RowHeight};
}

void TrayHotKeyView::Pick(int row) {
    if (row < 0 || row >= model()->rowCount()) return;
    Menu.hide();
    if (Picked) Picked(row);
}

void TrayHotKeyView::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid() && under != currentIndex()) setCurrentIndex(under);
    event->accept();
}

void TrayHotKeyView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TrayHotKeyView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        Pick(indexAt(event->position().toPoint()).row());
}

void TrayHotKeyView::keyPressEvent(QKeyEvent* event) {
    // Up from the first row goes back to the menu's own items.
    if (event->key() == Qt::Key_Up && currentIndex().row() <= 0) {
        clearSelection();
        event->ignore();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QListView::keyPressEvent(event);
}

void TrayHotKeyView::leaveEvent(QEvent* event) {
    clearSelection();
    QListView::leaveEvent(event);
}
