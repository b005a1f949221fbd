// The main window: the unsaved-changes question on every way out, the list, the option,
// activation and Save.
#include "AppTestSupport.h"

#include "app/HotKeyListModel.h"
#include "dialogs/FormHotKeyDefine.h"
#include "dialogs/FormInfo.h"
#include "persist/Text.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <algorithm>
#include <cstdlib>

namespace {

// The file after New "A" on Ctrl+Alt+A in an empty list.
std::vector<uint8_t> OneHotKeyFile(bool minimize = false) {
    FileBytes bytes;
    bytes.Int(156).Int(100).Byte(minimize ? 1 : 0).Int(108).Int(1).HotKey(0, "A", CtrlAltA).Int(0);
    return bytes.Padded();
}

}  // namespace

TEST_F(AppTest, FirstStartWithoutFileShowsEmptyListAndQuitsWithoutQuestion) {
    StartForm();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_FALSE(Form->CBMinimize->isChecked());
    EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("KeyList.ZBR"));
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Zabro"));

    QSignalSpy closed(Form.get(), &TFormMain::FormClosed);
    Form->BtnQuit->click();
    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(HotKeyFileName)));
}

// Quit and the close box ask the same question, in English although the catalogue starts
// in German; Cancel keeps the program and its changes, No drops them, Yes writes the file.
TEST_F(AppTest, LeavingWithChangesAsksAndFollowsTheAnswer) {
    struct Case {
        const char* Name;
        bool ByCloseBox;
        int Answer;
        bool Closes;
        bool Written;
    };
    const Case cases[] = {
        {"Quit, Cancel", false, IDCANCEL, false, false}, {"Quit, No", false, IDNO, true, false},
        {"Quit, Yes", false, IDYES, true, true},         {"close box, Cancel", true, IDCANCEL, false, false},
        {"close box, No", true, IDNO, true, false},      {"close box, Yes", true, IDYES, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile::remove(QString::fromStdString(HotKeyFileName));
        HotKeyFile = std::make_unique<THotKeyFile>();
        AddHotKey("A", CtrlAltA);
        StartForm();
        Form->Modified = true;
        Messages.clear();
        Answers = {c.Answer};
        QSignalSpy closed(Form.get(), &TFormMain::FormClosed);

        if (c.ByCloseBox)
            Form->close();
        else
            Form->BtnQuit->click();

        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Caption, "Save changes?");
        EXPECT_EQ(Messages[0].Text,
                  "Do you want to save your changed data? Click Yes to save now or no to drop the changes.");
        EXPECT_EQ(Messages[0].Style, MB_YESNOCANCEL | MB_ICONQUESTION);
        EXPECT_EQ(closed.count(), c.Closes ? 1 : 0);
        EXPECT_EQ(Form->isVisible(), !c.Closes);
        EXPECT_EQ(Form->Modified, !c.Closes);
        if (c.Written)
            EXPECT_EQ(ReadBytes(HotKeyFileName), OneHotKeyFile());
        else
            EXPECT_FALSE(QFile::exists(QString::fromStdString(HotKeyFileName)));
        Form.reset();
    }
}

// The option is a field of the file: ticking it (or clearing it again) is a change that Quit
// asks about, and Save writes it.
TEST_F(AppTest, MinimizeOptionIsAChangeAndReachesTheFileWithTheNextSave) {
    AddHotKey("A", CtrlAltA);
    StartForm();
    QTest::mouseClick(Form->CBMinimize, Qt::LeftButton);
    EXPECT_TRUE(HotKeyFile->MinimizeAtStartup);
    EXPECT_TRUE(Form->Modified);

    Form->BtnSave->click();
    EXPECT_EQ(ReadBytes(HotKeyFileName), OneHotKeyFile(true));
    EXPECT_FALSE(Form->Modified);
    EXPECT_TRUE(Messages.empty());

    QTest::mouseClick(Form->CBMinimize, Qt::LeftButton);
    EXPECT_FALSE(HotKeyFile->MinimizeAtStartup);
    Answers = {IDCANCEL};
    Form->BtnQuit->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Save changes?");
    EXPECT_TRUE(Form->isVisible());
}

// A save that cannot create its file shows the platform's error and keeps the mark; a Yes to
// the question whose save fails keeps the window open.
TEST_F(AppTest, FailedSaveShowsTheErrorAndKeepsTheMark) {
    StartForm();
    HotKeyFileName = Path("missing/KeyList.ZBR");
    Form->Modified = true;
    Answers = {IDOK};
    Form->BtnSave->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Zabro");
    EXPECT_EQ(Messages[0].Text, "Kann Datei " + HotKeyFileName + " nicht erstellen.");
    EXPECT_EQ(Messages[0].Style, MB_OK | MB_ICONSTOP);
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    Messages.clear();
    Answers = {IDYES, IDOK};
    QSignalSpy closed(Form.get(), &TFormMain::FormClosed);
    Form->BtnQuit->click();
    ASSERT_EQ(Messages.size(), 2u);
    EXPECT_EQ(Messages[1].Caption, "Zabro");
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Modified);
}

TEST_F(AppTest, SaveAsKeepsTheMarkAndNamesTheNewFile) {
    AddHotKey("A", CtrlAltA);
    StartForm();
    Form->Modified = true;
    const std::string target = Path("other.zbr");
    FileAnswers = {target};
    Form->BtnSaveAs->click();

    ASSERT_EQ(FileDialogs.size(), 1u);
    const auto& [save, settings] = FileDialogs[0];
    EXPECT_TRUE(save);
    EXPECT_EQ(settings.Filter, "Zabro-Files (*.zbr)|*.zbr");
    EXPECT_EQ(settings.DefaultExt, "zbr");
    EXPECT_EQ(settings.FileName, DefaultHotKeyFileName());
    EXPECT_TRUE(settings.OverwritePrompt);
    EXPECT_EQ(ReadBytes(target), OneHotKeyFile());
    EXPECT_EQ(HotKeyFileName, target);
    EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("other.zbr"));
    EXPECT_TRUE(Form->Modified);

    // Cancelled: nothing changes.
    FileAnswers = {std::nullopt};
    Form->BtnSaveAs->click();
    EXPECT_EQ(HotKeyFileName, target);
}

// A Save as that cannot write puts the previous name back, in the label too, so the next Save
// writes the file the list belongs to.
TEST_F(AppTest, FailedSaveAsKeepsThePreviousName) {
    AddHotKey("A", CtrlAltA);
    StartForm();
    const std::string previous = HotKeyFileName;
    FileAnswers = {Path("missing/other.zbr")};
    Answers = {IDOK};
    Form->BtnSaveAs->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Text, "Kann Datei " + Path("missing/other.zbr") + " nicht erstellen.");
    EXPECT_EQ(HotKeyFileName, previous);
    EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("KeyList.ZBR"));
    EXPECT_EQ(Form->LabCurrFileName->toolTip(), QString::fromStdString(previous));

    Form->BtnSave->click();
    EXPECT_EQ(ReadBytes(previous), OneHotKeyFile());
}

// A long file name loses its middle in the label; the tooltip holds the whole path.
TEST_F(AppTest, LongFileNameIsElidedInTheMiddle) {
    StartForm();
    HotKeyFileName = Path("a-rather-long-name-of-a-hotkey-file-for-work.zbr");
    Form->ShowCurrentFileName();
    const QString shown = Form->LabCurrFileName->text();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("a-r"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral(".zbr"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_LE(Form->LabCurrFileName->fontMetrics().horizontalAdvance(shown), Form->LabCurrFileName->width());
    EXPECT_EQ(Form->LabCurrFileName->toolTip(), QString::fromStdString(HotKeyFileName));
}

// The Delete key in the list works Delete; Ctrl+S works Save.
TEST_F(AppTest, DeleteKeyAndCtrlS) {
    AddHotKey("A", CtrlAltA);
    AddHotKey("B", CtrlAltB);
    StartForm();
    QApplication::setActiveWindow(Form.get());
    Form->LBListe->setFocus();
    Select(1);
    Answers = {IDYES};
    QTest::keyClick(Form->LBListe, Qt::Key_Delete);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Erase Data");
    EXPECT_EQ(ListLines(), std::vector<std::string>{"A (Strg+Alt+A)"});
    EXPECT_TRUE(Form->Modified);

    QTest::keyClick(Form.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Form->Modified);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(HotKeyFileName)));
}

// The fallback registrar (no system-wide hotkeys in the session) is named under the list.
TEST_F(AppTest, WithoutSystemWideHotKeysTheWindowSaysSo) {
    StartForm();
    EXPECT_EQ(Form->LabNoHotKeys, nullptr);
    struct Fallback : MemoryHotKeyRegistrar {
        bool SystemWide() const override { return false; }
    };
    TFormMain form(std::make_unique<Fallback>());
    ASSERT_NE(form.LabNoHotKeys, nullptr);
    EXPECT_TRUE(form.LabNoHotKeys->text().startsWith(QStringLiteral("No system-wide hotkeys")));
    EXPECT_GE(form.LabNoHotKeys->y(), form.LBListe->geometry().bottom());
    EXPECT_LT(form.LabNoHotKeys->geometry().bottom(), form.BtnNew->y());
}

// Lines are ordered by their text, not by the file; a refresh keeps the selection on its
// hotkey, wherever its row goes, and selects nothing once that hotkey has left the list.
TEST_F(AppTest, ListIsOrderedByTextAndTheSelectionFollowsItsHotKey) {
    AddHotKey("b", CtrlAltB);
    AddHotKey("Editor", 0xC045);
    AddHotKey("a", 0);
    StartForm();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"a ()", "b (Strg+Alt+B)", "Editor (Strg+Alt+E)"}));

    Select(2);
    HotKeyFile->HotKeyList->FreeByID(HotKeyNamed("a")->ID);
    Form->RefreshHotKeyList();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"b (Strg+Alt+B)", "Editor (Strg+Alt+E)"}));
    EXPECT_EQ(SelectedLine(), "Editor (Strg+Alt+E)");

    AddHotKey("0", 0);
    Form->RefreshHotKeyList();
    EXPECT_EQ(CurrentRow(), 2);
    EXPECT_EQ(SelectedLine(), "Editor (Strg+Alt+E)");

    HotKeyFile->HotKeyList->FreeByID(HotKeyNamed("Editor")->ID);
    Form->RefreshHotKeyList();
    EXPECT_EQ(CurrentRow(), -1);
}

namespace {
// Every row holds the hotkey that the whole line's compare key puts there, equal lines the
// later hotkey first.
void ExpectRowsInCompareKeyOrder(const TIDList& list, const HotKeyListModel& rows) {
    std::vector<const THotZabro*> expected;
    for (int32_t i = 0; i < list.Count(); ++i) expected.push_back(&CheckedCast<THotZabro>(*list.At(i)));
    const auto line = [](const THotZabro* hotkey) {
        std::string text;
        hotkey->GetDescription(0, text);
        return text;
    };
    std::stable_sort(expected.begin(), expected.end(), [&](const THotZabro* a, const THotZabro* b) {
        const int order = CompareKeys(CompareKey(line(a)), CompareKey(line(b)));
        return order != 0 ? order < 0 : a->ID > b->ID;
    });
    ASSERT_EQ(rows.rowCount(), int(expected.size()));
    for (size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(rows.RecordAt(int(row)), expected[row]) << row << ": " << line(expected[row]);
}
}  // namespace

// The order is that of the whole line's compare key (umlauts folded, case ignored, bytes
// unsigned), equal lines the later hotkey first, whatever the names share at their start.
TEST_F(AppTest, ListOrderIsTheCompareKeyOrderOfTheWholeLine) {
    const std::pair<const char*, uint16_t> hotkeys[] = {{"Mail work", CtrlAltB},
                                                        {"Mail", 0},
                                                        {"Mail", CtrlAltB},
                                                        {"mail", CtrlAltB},
                                                        {"Mail\xE4", 0},
                                                        {"Maile", 0},
                                                        {"Mailz", 0},
                                                        {"Mail work", 0xC045},
                                                        {"Mail workflow", 0},
                                                        {"Mail w", 0},
                                                        {"Mail \xFF", 0},
                                                        {"Mail(", 0},
                                                        {"Mail work", CtrlAltB},
                                                        {"Ma", 0},
                                                        {"Mail\xE4 longer one", 0},
                                                        {"M", 0},
                                                        {"M ()", 0}};
    for (const auto& [name, shortCut] : hotkeys) AddHotKey(name, shortCut);
    StartForm();
    ExpectRowsInCompareKeyOrder(*HotKeyFile->HotKeyList, Form->Rows());
}

// The same for lists long enough to be sorted by their keys' bytes: names that share long
// starts or none, differ before and after their first eight bytes, repeat, and hold umlauts,
// high bytes and the combination's own characters.
TEST_F(AppTest, LongListOrderIsTheCompareKeyOrderOfTheWholeLine) {
    uint32_t seed = 12345;
    const auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    const char* const starts[] = {"", "Mail ", "Mail work ", "mail\xE4", "Z"};
    const char letters[] = "aAbB \xE4\xC4\xDF\xFF(0";
    for (int i = 0; i < 700; ++i) {
        std::string name = starts[next() % std::size(starts)];
        for (uint32_t n = next() % 12; n > 0; --n) name += letters[next() % (sizeof letters - 1)];
        AddHotKey(name, next() % 3 == 0 ? 0 : uint16_t(0xC041 + next() % 4));
    }
    StartForm();
    ExpectRowsInCompareKeyOrder(*HotKeyFile->HotKeyList, Form->Rows());
    // A list that shares its whole start but for the last bytes of a long name.
    Form.reset();
    HotKeyFile->HotKeyList->FreeAll();
    for (int i = 0; i < 300; ++i) AddHotKey("Same start for every one of them " + std::to_string(i % 97), 0);
    StartForm();
    ExpectRowsInCompareKeyOrder(*HotKeyFile->HotKeyList, Form->Rows());
}

// The rows follow their hotkeys when one leaves the list from its start, middle or end, one
// comes, and one is renamed; a refresh then finds nothing to lay anew.
TEST_F(AppTest, RowsStayOnTheirHotKeysThroughRemovalsArrivalsAndRenames) {
    THotZabro& delta = AddHotKey("Delta", CtrlAltA);
    AddHotKey("Alpha", CtrlAltB);
    THotZabro& charlie = AddHotKey("Charlie", 0);
    THotZabro& bravo = AddHotKey("Bravo", 0);
    StartForm();
    HotKeyListModel& rows = Form->Rows();
    const auto remove = [&](THotZabro& hotkey) {
        rows.Remove(hotkey);
        HotKeyFile->HotKeyList->Remove(&hotkey);
    };
    remove(delta);  // the first in list order
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Alpha (Strg+Alt+B)", "Bravo ()", "Charlie ()"}));
    auto echo = std::make_unique<THotZabro>();
    echo->Name = "Echo";
    THotZabro& added = *echo;
    HotKeyFile->HotKeyList->Add(std::move(echo));
    rows.Insert(added);
    remove(charlie);  // the middle
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Alpha (Strg+Alt+B)", "Bravo ()", "Echo ()"}));
    bravo.Name = "Zulu";
    rows.Update(bravo);
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Alpha (Strg+Alt+B)", "Echo ()", "Zulu ()"}));
    remove(added);  // the last
    Form->RefreshHotKeyList();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Alpha (Strg+Alt+B)", "Zulu ()"}));
    for (int row = 0; row < 2; ++row) EXPECT_EQ(rows.RowOf(*rows.RecordAt(row)), row);
}

// With the option set, the start minimises; a return from another form of the program, a
// restore from the tray and a message box do not.
TEST_F(AppTest, OptionMinimisesAtTheStartOnly) {
    for (bool tray : {true, false}) {
        SCOPED_TRACE(tray ? "with a tray" : "without a tray");
        TrayAvailable = tray;
        HotKeyFile->MinimizeAtStartup = true;
        StartForm();
        EXPECT_TRUE(Form->IsApplicationMinimized());
        // In the tray the window leaves the task bar; without one it stays reachable there.
        EXPECT_EQ(Form->isVisible(), !tray);
        EXPECT_EQ(Form->TrayIcon1->isVisible(), tray);

        Form->PPCRestoreClick();
        Pump();
        EXPECT_FALSE(Form->IsApplicationMinimized());
        EXPECT_TRUE(Form->isVisible());
        EXPECT_FALSE(Form->TrayIcon1->isVisible());

        Answers = {IDOK};
        Form->BtnEdit->click();  // no selection: a message box
        Pump();
        EXPECT_FALSE(Form->IsApplicationMinimized());

        TFormInfo info;
        Form->SetInfoForm(&info);
        WhenModal<TFormInfo>([](TFormInfo& form) { form.BtnClose->click(); });
        Form->BtnViewInfo->click();
        Pump();
        EXPECT_FALSE(Form->IsApplicationMinimized());
        EXPECT_TRUE(Form->isVisible());
        WhenModal<TFormHotKeyDefine>([](TFormHotKeyDefine& form) { form.BtnCancel->click(); });
        Form->BtnNew->click();
        Pump();
        EXPECT_FALSE(Form->IsApplicationMinimized());
        Form.reset();
    }
}

TEST_F(AppTest, QuestionRestoresTheWindowFirst) {
    TrayAvailable = true;
    StartForm();
    Form->MinimizeApplication();
    ASSERT_FALSE(Form->isVisible());
    Form->Modified = true;
    Answers = {IDCANCEL};
    Form->PPCCloseClick();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_TRUE(Messages[0].MainWindowVisible);
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->TrayIcon1->isVisible());
}

// The window has no default and no cancel button: Escape does nothing, Enter works only the
// focused button.
TEST_F(AppTest, EnterWorksTheFocusedButtonOnlyAndEscapeNothing) {
    StartForm();
    QSignalSpy closed(Form.get(), &TFormMain::FormClosed);
    Form->LBListe->setFocus();
    QTest::keyClick(Form->LBListe, Qt::Key_Escape);
    QTest::keyClick(Form->LBListe, Qt::Key_Return);  // no New dialog opens (it would block here)
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(closed.count(), 0);

    Form->BtnQuit->setFocus();
    QTest::keyClick(Form->BtnQuit, Qt::Key_Return);
    EXPECT_EQ(closed.count(), 1);
}

// The window's controls: texts, hints, their arrangement and the tab order the user reaches
// them in.
TEST_F(AppTest, ControlsAsDesigned) {
    StartForm();
    struct Control {
        QWidget* Widget;
        const char* Text;
        std::string Hint;  // UTF-8
    };
    const auto text = [](QWidget* w) {
        if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
        return QString();
    };
    const Control controls[] = {
        {Form->Label6, "Zabro", ""},
        {Form->Label1, "assign global hotkeys to your applications", ""},
        {Form->Label2, "&currently defined hotkeys", ""},
        {Form->LBListe, "", ""},
        {Form->BtnNew, "&New...", "create a new hotkey"},
        {Form->BtnEdit, "&Edit...", "edit the selected hotkey"},
        {Form->BtnDelete, "&Delete", "delete the selected hotkey"},
        {Form->BtnViewInfo, "View Info...", ""},
        {Form->CBMinimize, "&minimize Zabro at startup", ""},
        {Form->Label3, "current file:", ""},
        {Form->LabCurrFileName, "KeyList.ZBR", HotKeyFileName},
        {Form->BtnOpen, "&Open", ""},
        {Form->BtnSave, "&Save", "save your hotkeys"},
        {Form->BtnSaveAs, "Save &as...", ""},
        {Form->BtnReload, "&Reload", "reload the hotkey file (undo any changes)"},
        {Form->BtnQuit, "Quit", "exit the program (disables all hotkeys)"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(text(c.Widget), QString::fromUtf8(c.Text));
        EXPECT_EQ(c.Widget->toolTip(), QString::fromStdString(c.Hint));
    }
    EXPECT_EQ(Form->size(), QSize(419, 329));
    // The title above the list, three rows of controls beneath it, each left to right.
    const std::vector<std::vector<QWidget*>> rows = {
        {Form->Label6, Form->Label1},
        {Form->Label2},
        {Form->LBListe},
        {Form->BtnNew, Form->BtnEdit, Form->BtnDelete, Form->BtnViewInfo},
        {Form->CBMinimize, Form->Label3, Form->LabCurrFileName},
        {Form->BtnOpen, Form->BtnSave, Form->BtnSaveAs, Form->BtnReload, Form->BtnQuit},
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const QRect first = rows[r][0]->geometry();
        for (size_t i = 1; i < rows[r].size(); ++i) {
            const QRect place = rows[r][i]->geometry();
            EXPECT_GT(place.x(), rows[r][i - 1]->geometry().right()) << "row " << r << ", control " << i;
            EXPECT_TRUE(place.top() <= first.bottom() && place.bottom() >= first.top())
                << "row " << r << ", control " << i;
        }
        if (r > 0) {
            EXPECT_GT(first.y(), rows[r - 1][0]->geometry().bottom()) << "row " << r;
        }
    }
    for (QWidget* right : {static_cast<QWidget*>(Form->LBListe), static_cast<QWidget*>(Form->BtnViewInfo),
                           static_cast<QWidget*>(Form->BtnQuit)})
        EXPECT_GE(right->geometry().right(), Form->width() - 8);
    EXPECT_EQ(Form->Label2->buddy(), Form->LBListe);
    EXPECT_TRUE(Form->windowFlags() & Qt::WindowMinimizeButtonHint);

    const QWidget* order[] = {Form->LBListe,     Form->BtnNew,     Form->BtnEdit, Form->BtnDelete,
                              Form->BtnViewInfo, Form->CBMinimize, Form->BtnOpen, Form->BtnSave,
                              Form->BtnSaveAs,   Form->BtnReload,  Form->BtnQuit};
    const auto nextTabStop = [](const QWidget* w) {
        do w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    for (size_t i = 1; i < std::size(order); ++i) EXPECT_EQ(nextTabStop(order[i - 1]), order[i]) << i;
}
