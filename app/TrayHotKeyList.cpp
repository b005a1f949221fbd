#include "app/TrayHotKeyList.h"

#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"

#include <QFocusEvent>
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
    // The rows follow the pointer without a button held: the viewport gets the moves.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setTextElideMode(Qt::ElideRight);
    setFont(menu.font());
    // The menu paints the background; the rows paint themselves as its items.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& index) { Pick(index.row()); });
    // One highlighted item in the whole menu: a menu item taking the highlight takes it from
    // the rows, and a menu that closes forgets its row.
    connect(&menu, &QMenu::hovered, this, [this](QAction* action) {
        if (action != Item && !Highlighting) ClearHighlight();
    });
    connect(&menu, &QMenu::aboutToHide, this, [this] {
        ClearHighlight();
        clearFocus();
    });
    menu.installEventFilter(this);
}

int TrayHotKeyView::HighlightedRow() const {
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

void TrayHotKeyView::Highlight(int row) {
    if (row < 0 || row >= model()->rowCount()) return;
    Highlighting = true;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    scrollTo(index);
    // The menu's own highlight leaves the item it was on.
    if (Item && Menu.activeAction() != Item) Menu.setActiveAction(Item);
    if (!hasFocus()) setFocus(Qt::OtherFocusReason);
    Highlighting = false;
}

void TrayHotKeyView::ClearHighlight() {
    selectionModel()->clear();
    viewport()->update();
}

bool TrayHotKeyView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &Menu && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) CameFromBelow = key == Qt::Key_Up;
    }
    return QListView::eventFilter(watched, event);
}

void TrayHotKeyView::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // Reached by the arrow keys: the first row from above, the last from below, highlighted at
    // once, so the next key moves on from it.
    const Qt::FocusReason reason = event->reason();
    if (Highlighting || reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason ||
        reason == Qt::PopupFocusReason || HighlightedRow() >= 0)
        return;
    Highlight(CameFromBelow ? model()->rowCount() - 1 : 0);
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
    if (under.isValid() && under.row() != HighlightedRow()) Highlight(under.row());
    event->accept();
}

void TrayHotKeyView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void TrayHotKeyView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        Pick(indexAt(event->position().toPoint()).row());
}

void TrayHotKeyView::keyPressEvent(QKeyEvent* event) {
    const int row = HighlightedRow();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int next = row + (event->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && next >= 0 && next < model()->rowCount()) {
            Highlight(next);
            event->accept();
            return;
        }
        // Past the first or the last row: the menu's own items, as the menu wraps.
        CameFromBelow = event->key() == Qt::Key_Up;
        ClearHighlight();
        event->ignore();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row >= 0) Pick(row);
        event->accept();
        return;
    case Qt::Key_Escape: event->ignore(); return;
    default: QListView::keyPressEvent(event);
    }
}

void TrayHotKeyView::leaveEvent(QEvent* event) {
    // As the menu does with its own items: the pointer gone, no row stays highlighted.
    ClearHighlight();
    QListView::leaveEvent(event);
}
