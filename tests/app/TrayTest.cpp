// The tray icon and its menu: fixed items, one item per hotkey kept in step, clicks.
#include "AppTestSupport.h"

#include "dialogs/FormHotKeyDefine.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

TEST_F(AppTest, MenuHasTheFixedItemsFirst) {
    StartForm();
    const QList<QAction*> items = Form->PopupMenu1->actions();
    // The fixed items, then the list of the hotkeys' items (hidden while there is none).
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Hide"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("&Restore"));
    EXPECT_EQ(items[2]->text(), QStringLiteral("&Close"));
    EXPECT_TRUE(items[3]->isSeparator());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(items[i]->data().toInt(), -1);
    EXPECT_FALSE(items[4]->isVisible());
    EXPECT_EQ(Form->PopupMenu1->defaultAction(), Form->PPCRestore);
    EXPECT_TRUE(Form->PPCRestore->font().bold());
    EXPECT_EQ(Form->TrayIcon1->toolTip(), QStringLiteral("Zabro"));
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
    // With no hotkey the separator is the last item, and still shown.
    Form->PopupMenu1->popup(QPoint(10, 10));
    EXPECT_GT(Form->PopupMenu1->actionGeometry(Form->N3).height(), 0);
    Form->PopupMenu1->hide();
}

// Items are made in list order at the first pass, a new one comes last, a rename keeps its
// place, a delete removes it, and after Reload they follow the list order again.
TEST_F(AppTest, MenuFollowsNewRenameDeleteAndReload) {
    AddHotKey("b", CtrlAltB);
    AddHotKey("a", CtrlAltA);
    SaveHotKeyFile();
    StartForm();
    EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"b", "a"}));

    WhenModal<TFormHotKeyDefine>([](TFormHotKeyDefine& dialog) {
        dialog.TxtName->setText(QStringLiteral("c"));
        dialog.BtnOK->click();
    });
    Form->BtnNew->click();
    EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"b", "a", "c"}));

    Select(1);  // "b" in the list ordered by text
    WhenModal<TFormHotKeyDefine>([](TFormHotKeyDefine& dialog) {
        dialog.TxtName->setText(QStringLiteral("z"));
        dialog.BtnOK->click();
    });
    Form->BtnEdit->click();
    EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"z", "a", "c"}));

    Select(0);  // "a"
    Answers = {IDYES};
    Form->BtnDelete->click();
    EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"z", "c"}));

    Answers = {IDNO};
    Form->BtnReloadClick();
    EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(AppTest, MenuItemLaunchesAHotKeyWhoseCombinationIsHeldElsewhere) {
    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'A');
    THotZabro& hotkey = AddHotKey("busy", CtrlAltA, {4, 0});
    StartForm();
    EXPECT_EQ(HeldBy(hotkey), std::nullopt);
    ASSERT_TRUE(PickMenuItem("busy"));
    EXPECT_EQ(Starts, (std::vector<unsigned>{SW_SHOWMINNOACTIVE, SW_SHOWNORMAL}));
}

// The hotkeys' items as the user reaches them: a click on a row, or Enter on the row the
// arrow keys went to, starts that hotkey and closes the menu.
TEST_F(AppTest, MenuRowsAreClickedAndChosenWithTheKeyboard) {
    AddHotKey("first", CtrlAltA, {1});
    AddHotKey("second", CtrlAltB, {2});
    StartForm();
    QMenu& menu = *Form->PopupMenu1;
    auto* rows = menu.findChild<TrayHotKeyView*>();
    ASSERT_NE(rows, nullptr);

    menu.popup(QPoint(10, 10));
    Pump();
    EXPECT_GT(menu.actionGeometry(menu.actions().last()).height(), 2 * TrayHotKeyView::RowHeight - 1);
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualRect(rows->model()->index(1, 0)).center());
    EXPECT_EQ(Starts, std::vector<unsigned>{ShowCodeForExecMode(2)});
    EXPECT_FALSE(menu.isVisible());

    menu.popup(QPoint(10, 10));
    Pump();
    rows->setFocus();
    rows->setCurrentIndex(rows->model()->index(0, 0));
    QTest::keyClick(rows, Qt::Key_Return);
    EXPECT_EQ(Starts, (std::vector<unsigned>{ShowCodeForExecMode(2), ShowCodeForExecMode(1)}));
    EXPECT_FALSE(menu.isVisible());
}

// One item of the menu is highlighted at a time, its own or a hotkey's row: the arrow keys go
// through the items into the first row and on, back up into Close, and the pointer's row takes
// the highlight from the item that had it. A menu opened again has no row highlighted.
TEST_F(AppTest, MenuRowsAreHighlightedAsTheMenusOwnItems) {
    AddHotKey("first", CtrlAltA, {1});
    AddHotKey("second", CtrlAltB, {2});
    AddHotKey("third", 0xC043, {3});
    StartForm();
    QMenu& menu = *Form->PopupMenu1;
    auto* rows = menu.findChild<TrayHotKeyView*>();
    ASSERT_NE(rows, nullptr);
    const auto open = [&] {
        menu.popup(QPoint(10, 10));
        Pump();
        menu.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&menu));
    };
    // What is highlighted: the menu's own item, or "row N".
    const auto highlighted = [&]() -> std::string {
        if (rows->HighlightedRow() >= 0) {
            const bool alone = menu.activeAction() == nullptr || !menu.activeAction()->isVisible() ||
                               menu.activeAction()->data().toInt() != -1;
            return (alone ? "row " : "row and item ") + std::to_string(rows->HighlightedRow());
        }
        return menu.activeAction() ? ToCp1252(menu.activeAction()->text()) : "nothing";
    };
    // Where Qt delivers a key while the menu is open: the popup's focus widget, else the popup.
    const auto key = [&](Qt::Key k) {
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, k);
    };

    open();
    const struct {
        Qt::Key Key;
        std::string Then;
    } keys[] = {
        {Qt::Key_Down, "Hide"},  {Qt::Key_Down, "&Restore"}, {Qt::Key_Down, "&Close"}, {Qt::Key_Down, "row 0"},
        {Qt::Key_Down, "row 1"}, {Qt::Key_Down, "row 2"},    {Qt::Key_Up, "row 1"},    {Qt::Key_Up, "row 0"},
        {Qt::Key_Up, "&Close"},  {Qt::Key_Down, "row 0"},
    };
    for (const auto& k : keys) {
        key(k.Key);
        EXPECT_EQ(highlighted(), k.Then);
    }
    menu.hide();
    Pump();
    open();
    EXPECT_EQ(rows->HighlightedRow(), -1) << "a row highlighted before";

    // The pointer: from Close onto the second row, which alone is highlighted; Enter starts it.
    menu.setActiveAction(Form->PPCClose);
    QTest::mouseMove(rows->viewport(), rows->visualRect(rows->model()->index(1, 0)).center());
    Pump();
    EXPECT_EQ(highlighted(), "row 1");
    key(Qt::Key_Return);
    EXPECT_EQ(Starts, std::vector<unsigned>{ShowCodeForExecMode(2)});
    EXPECT_FALSE(menu.isVisible());
}

// A single click opens the menu once the double-click interval has passed; a double click
// restores and leaves no menu open; a right click opens the menu at once.
TEST_F(AppTest, TrayClicks) {
    TrayAvailable = true;
    StartForm();
    const int interval = QApplication::doubleClickInterval();

    Form->MinimizeApplication();
    ASSERT_TRUE(Form->TrayIcon1->isVisible());
    ASSERT_FALSE(Form->isVisible());
    emit Form->TrayIcon1->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(Form->PopupMenu1->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form->PopupMenu1->isVisible(); }, interval + 5000));
    Form->PopupMenu1->hide();

    emit Form->TrayIcon1->activated(QSystemTrayIcon::Trigger);
    emit Form->TrayIcon1->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
    // The single click that began the double click is dropped: no menu follows it.
    auto* clickTimer = Form->findChild<QTimer*>(QStringLiteral("trayClickTimer"));
    ASSERT_NE(clickTimer, nullptr);
    EXPECT_FALSE(clickTimer->isActive());
    EXPECT_FALSE(Form->PopupMenu1->isVisible());

    Form->MinimizeApplication();
    emit Form->TrayIcon1->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(Form->PopupMenu1->isVisible());
    Form->MCHide->trigger();
    Form->PopupMenu1->hide();
    EXPECT_FALSE(Form->isVisible());
}

// The minimise button moves the window into the tray where there is one.
TEST_F(AppTest, MinimiseButtonMovesToTheTray) {
    TrayAvailable = true;
    StartForm();
    Form->showMinimized();
    Pump();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->TrayIcon1->isVisible());
    Form->PPCRestore->trigger();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
}

TEST_F(AppTest, CloseFromTheMenuEndsTheProgram) {
    TrayAvailable = true;
    StartForm();
    Form->MinimizeApplication();
    QSignalSpy closed(Form.get(), &TFormMain::FormClosed);
    Form->PPCClose->trigger();
    Pump();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
}

// A tray that goes away while the window is in it gives the window back to the task bar.
TEST_F(AppTest, LostTrayBringsTheWindowBackToTheTaskBar) {
    TrayAvailable = true;
    StartForm();
    Form->MinimizeApplication();
    ASSERT_FALSE(Form->isVisible());
    TrayAvailable = false;
    Form->TrayHostChanged(false);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->isMinimized());
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
    // The tray's host starts again while the window is still minimised: back into the tray.
    TrayAvailable = true;
    Form->TrayHostChanged(true);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Form->TrayIcon1->isVisible());
    Form->PPCRestoreClick();
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->isMinimized());
    // A host coming while the window is shown changes nothing.
    Form->TrayHostChanged(true);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
}
