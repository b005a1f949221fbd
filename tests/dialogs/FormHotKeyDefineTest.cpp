#include "DialogTestSupport.h"

#include "dialogs/FormHotKeyCommand.h"
#include "dialogs/FormHotKeyDefine.h"
#include "hotkeys/HotKeyFile.h"
#include "hotkeys/HotKeys.h"
#include "persist/Reference.h"
#include "platform/Cp1252.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

class FormHotKeyDefineTest : public DialogTest {
protected:
    // Adds a command to a hotkey the way the dialog does (next identifier).
    static void AddCommand(THotZabro& hotKey, const char* name, const char* line) {
        auto command = std::make_unique<THotKeyCommand>();
        command->Name = name;
        command->CommandLine = line;
        hotKey.Commands->Add(std::move(command));
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
        return rows;
    }
    static std::vector<std::string> CommandLines(const THotZabro& hotKey) {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < hotKey.Commands->Count(); ++i) lines.push_back(hotKey.CommandAt(i)->CommandLine);
        return lines;
    }
    // Fills and confirms the next command dialog that opens.
    static void AnswerCommandDialog(const char* name, const char* line) {
        WhenModal<TFormHotKeyCommand>([name, line](TFormHotKeyCommand& dialog) {
            dialog.TxtName->setText(QString::fromLatin1(name));
            dialog.TxtExec->setText(QString::fromLatin1(line));
            QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
        });
    }
    static void CancelCommandDialog() {
        WhenModal<TFormHotKeyCommand>(
            [](TFormHotKeyCommand& dialog) { QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton); });
    }

    void Open(THotZabro& hotKey) {
        Dialog = std::make_unique<TFormHotKeyDefine>();
        Dialog->SetHotKey(hotKey);
        ShowActive(*Dialog);
    }
    void EnterKeyEdit() {
        ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog.get()));
        Dialog->TxtKey->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), Dialog->TxtKey);
    }

    std::unique_ptr<TFormHotKeyDefine> Dialog;
};

TEST_F(FormHotKeyDefineTest, NewHotKeyOpensEmpty) {
    THotZabro hotKey;
    Open(hotKey);
    EXPECT_EQ(Dialog->windowTitle(), "Hotkey definition");
    EXPECT_EQ(Dialog->size(), QSize(421, 249));
    EXPECT_EQ(Dialog->TxtName->text(), "");
    EXPECT_EQ(Dialog->LabInfo->text(), "");
    EXPECT_EQ(Dialog->LBCommands->count(), 0);
    EXPECT_FALSE(Dialog->LabKeyPress->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtName);
    EXPECT_EQ(Dialog->TxtKey->toolTip(), "enter the hotkey");
    EXPECT_EQ(
        TabChain(Dialog->TxtName),
        (std::vector<QWidget*>{Dialog->TxtName, Dialog->TxtKey, Dialog->LBCommands,
                               static_cast<QWidget*>(Dialog->BtnUp), static_cast<QWidget*>(Dialog->BtnDown),
                               Dialog->BtnNew, Dialog->BtnEdit, Dialog->BtnDelete, Dialog->BtnOK, Dialog->BtnCancel}));
    EXPECT_TRUE(Dialog->BtnOK->isDefault());
}

TEST_F(FormHotKeyDefineTest, KeyCaptureIgnoresModifiersAloneAndMovesTheFocusAfterAKey) {
    THotZabro hotKey;
    Open(hotKey);
    EnterKeyEdit();
    EXPECT_TRUE(Dialog->LabKeyPress->isVisible());

    // Modifier and lock keys alone, as each arrives while held; a Tab that reaches the edit.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> alone[] = {
        {Qt::Key_Control, Qt::ControlModifier},   {Qt::Key_Alt, Qt::AltModifier},
        {Qt::Key_Shift, Qt::ShiftModifier},       {Qt::Key_Super_L, Qt::MetaModifier},
        {Qt::Key_Super_R, Qt::MetaModifier},      {Qt::Key_Meta, Qt::MetaModifier},
        {Qt::Key_AltGr, Qt::GroupSwitchModifier}, {Qt::Key_Hyper_L, Qt::NoModifier},
        {Qt::Key_CapsLock, Qt::NoModifier},       {Qt::Key_NumLock, Qt::NoModifier},
        {Qt::Key_Tab, Qt::ControlModifier},
    };
    for (const auto& [key, modifiers] : alone) {
        // Sent as is: the test library has no text for some of these keys.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Dialog->TxtKey, &press);
    }
    // The same keys by their codes, as a keymap gives them (Caps Lock, the Windows keys, Num Lock).
    for (uint16_t code : {0x10, 0x11, 0x12, 0x14, 0x5B, 0x5C, 0x90}) Dialog->TxtKeyKeyDown(code, ssShift);
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0);
    EXPECT_EQ(Dialog->LabInfo->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtKey);

    QTest::keyClick(Dialog->TxtKey, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0xC074);
    EXPECT_EQ(Dialog->LabInfo->text(), "Strg+Alt+F5");
    EXPECT_EQ(QApplication::focusWidget(), Dialog->LBCommands);
    EXPECT_FALSE(Dialog->LabKeyPress->isVisible());
    EXPECT_EQ(hotKey.ShortCut, 0);  // only OK writes it back

    // Entering the edit again keeps the combination shown until another is captured.
    EnterKeyEdit();
    EXPECT_EQ(Dialog->TxtKey->text(), "Strg+Alt+F5");
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0xC074);
    EXPECT_EQ(Dialog->LabInfo->text(), "Strg+Alt+F5");
}

TEST_F(FormHotKeyDefineTest, CapturedKeys) {
    struct Case {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        TShortCut Expected;
        const char* Text;  // UTF-8
    };
    const Case cases[] = {
        {Qt::Key_Backspace, Qt::ControlModifier, 0x4008, "Strg+Rück"},
        {Qt::Key_Delete, Qt::AltModifier, 0x802E, "Alt+Entf"},
        {Qt::Key_F5, Qt::NoModifier, 0x0074, "F5"},  // no typing key: it may stand alone
        {Qt::Key_F12, Qt::ShiftModifier, 0x207B, "Umsch+F12"},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, 0xC045, "Strg+Alt+E"},
        {Qt::Key_N, Qt::AltModifier, 0x804E, "Alt+N"},  // not the New button's access key
        {Qt::Key_Return, Qt::ShiftModifier | Qt::ControlModifier, 0x600D, "Umsch+Strg+Enter"},
        {Qt::Key_Escape, Qt::ControlModifier, 0x401B, "Strg+Esc"},
        {Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 0xE070, "Umsch+Strg+Alt+F1"},
        {Qt::Key_E, Qt::MetaModifier, 0x1045, "Super+E"},
        {Qt::Key_E, Qt::MetaModifier | Qt::ControlModifier, 0x5045, "Super+Strg+E"},
        {Qt::Key_Escape, Qt::MetaModifier, 0x101B, "Super+Esc"},
    };
    for (const Case& c : cases) {
        THotZabro hotKey;
        Open(hotKey);
        EnterKeyEdit();
        QTest::keyClick(Dialog->TxtKey, c.Key, c.Modifiers);
        EXPECT_EQ(Dialog->HotKey->ShortCut, c.Expected) << c.Text;
        EXPECT_EQ(Dialog->LabInfo->text(), QString::fromUtf8(c.Text));
        EXPECT_TRUE(Dialog->isVisible()) << c.Text;
        EXPECT_EQ(QApplication::focusWidget(), Dialog->LBCommands) << c.Text;
        // The edit shows the whole combination too.
        EXPECT_EQ(Dialog->TxtKey->text(), QString::fromUtf8(c.Text));
        EXPECT_GE(Dialog->TxtKey->width(), Dialog->TxtKey->fontMetrics().horizontalAdvance(Dialog->TxtKey->text()));
        EXPECT_FALSE(Dialog->LabUsedBy->isVisible()) << c.Text;
    }
}

// A typing key without Ctrl, Alt or Super would be swallowed everywhere: the edit keeps the
// combination it had and the line beside it says why, until it is entered again.
TEST_F(FormHotKeyDefineTest, TypingKeysWithoutCtrlAltOrSuperAreNotTaken) {
    const struct {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier},
        {Qt::Key_A, Qt::ShiftModifier},
        {Qt::Key_5, Qt::NoModifier},
        {Qt::Key_Comma, Qt::NoModifier},
        {Qt::Key_Space, Qt::NoModifier},
        {Qt::Key_Return, Qt::ShiftModifier},
        {Qt::Key_Backspace, Qt::ShiftModifier},
        {Qt::Key_Left, Qt::NoModifier},
        {Qt::Key_Delete, Qt::NoModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key | c.Modifiers).toString().toStdString());
        THotZabro hotKey;
        hotKey.ShortCut = 0xC074;
        Open(hotKey);
        EnterKeyEdit();
        QTest::keyClick(Dialog->TxtKey, c.Key, c.Modifiers);
        EXPECT_EQ(Dialog->HotKey->ShortCut, 0xC074);
        EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtKey);
        EXPECT_TRUE(Dialog->LabKeyPress->isVisible());
        EXPECT_EQ(Dialog->LabKeyPress->text(), "a typing key needs Ctrl, Alt or Super");
        // With Ctrl the same key is taken, and entering the edit again brings the prompt back.
        QTest::keyClick(Dialog->TxtKey, c.Key, c.Modifiers | Qt::ControlModifier);
        EXPECT_NE(Dialog->HotKey->ShortCut, 0xC074);
        EnterKeyEdit();
        EXPECT_EQ(Dialog->LabKeyPress->text(), "press the key combination you want to define");
    }
}

// A captured combination that another hotkey of the list has is named beside the key edit;
// the edited hotkey's own combination is not.
TEST_F(FormHotKeyDefineTest, CapturedCombinationOfAnotherHotKeyIsNamed) {
    auto addToList = [](const char* name, TShortCut shortCut) -> THotZabro& {
        auto hotKey = std::make_unique<THotZabro>();
        hotKey->Name = name;
        hotKey->ShortCut = shortCut;
        THotZabro& added = *hotKey;
        HotKeyFile->HotKeyList->Add(std::move(hotKey));
        return added;
    };
    THotZabro& edited = addToList("Edited", 0xC045);
    addToList("Mail", 0xC04D);
    addToList("Post", 0xC04D);
    Open(edited);
    EnterKeyEdit();
    QTest::keyClick(Dialog->TxtKey, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(Dialog->LabUsedBy->isVisible());

    EnterKeyEdit();
    QTest::keyClick(Dialog->TxtKey, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Dialog->TxtKey->text(), "Strg+Alt+M");
    EXPECT_TRUE(Dialog->LabUsedBy->isVisible());
    EXPECT_EQ(Dialog->LabUsedBy->text(), "used by Mail, Post");
    EXPECT_GT(Dialog->LabUsedBy->x(), Dialog->TxtKey->geometry().right());

    // Entering the edit again: the prompt in its place, the combination still shown whole.
    EnterKeyEdit();
    EXPECT_FALSE(Dialog->LabUsedBy->isVisible());
    EXPECT_EQ(Dialog->TxtKey->text(), "Strg+Alt+M");
    EXPECT_GE(Dialog->TxtKey->width(), Dialog->TxtKey->fontMetrics().horizontalAdvance("Strg+Alt+M"));
    Dialog.reset();
    HotKeyFile->HotKeyList->FreeAll();
}

TEST_F(FormHotKeyDefineTest, TabEnterAndEscapeWorkTheDialogInTheKeyEdit) {
    THotZabro hotKey;
    hotKey.Name = "Editor";
    Open(hotKey);

    EnterKeyEdit();
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Dialog->LBCommands);
    QTest::keyClick(Dialog->LBCommands, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtKey);
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0);

    QTest::keyClick(Dialog->TxtKey, Qt::Key_Escape);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), mrCancel);

    Open(hotKey);
    EnterKeyEdit();
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Return);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), mrOk);
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0);
}

TEST_F(FormHotKeyDefineTest, OkNeedsANameOnly) {
    THotZabro hotKey;
    hotKey.Atom = 0xC001;
    Open(hotKey);
    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_EQ(Captions(), std::vector<std::string>{"input error"});
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtName);
    EXPECT_FALSE(Dialog->ErrorShown);

    QTest::keyClicks(Dialog->TxtName, "Mail");
    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_FALSE(Dialog->isVisible());
    EXPECT_EQ(Dialog->result(), mrOk);
    EXPECT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(hotKey.Name, "Mail");
    EXPECT_EQ(hotKey.ShortCut, 0);
    EXPECT_EQ(hotKey.Commands->Count(), 0);
    EXPECT_EQ(hotKey.Atom, 0xC001);
}

TEST_F(FormHotKeyDefineTest, CommandsAreListedInTheOrderTheyStart) {
    THotZabro hotKey;
    hotKey.Name = "Both";
    Open(hotKey);
    AnswerCommandDialog("b", "first");
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    AnswerCommandDialog("a", "second");
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    CancelCommandDialog();  // a cancelled new command is dropped
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);

    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"b", "a"}));
    EXPECT_EQ(CommandLines(*Dialog->HotKey), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Dialog->HotKey->CommandAt(0)->ID, 0);
    EXPECT_EQ(Dialog->HotKey->CommandAt(1)->ID, 1);
    EXPECT_EQ(hotKey.Commands->Count(), 0);

    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"first", "second"}));
}

// A name typed before New or Edit of a command is still there when the command dialog closes,
// confirmed or not, and OK takes it.
TEST_F(FormHotKeyDefineTest, TypedNameSurvivesTheCommandDialog) {
    THotZabro hotKey;
    hotKey.Name = "Stored";
    AddCommand(hotKey, "c", "line");
    Open(hotKey);
    QTest::keyClicks(Dialog->TxtName, " typed");
    CancelCommandDialog();
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    EXPECT_EQ(Dialog->TxtName->text(), "Stored typed");

    Dialog->TxtName->setText(QStringLiteral("Edited"));
    Dialog->LBCommands->setCurrentRow(0);
    AnswerCommandDialog("c2", "line2");
    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);
    EXPECT_EQ(Dialog->TxtName->text(), "Edited");
    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), mrOk);
    EXPECT_EQ(hotKey.Name, "Edited");
    EXPECT_TRUE(Boxes.empty());
}

// The selection stays on its command after a rename; a new command is selected, with the focus
// in the list, so Enter does not open another command dialog.
TEST_F(FormHotKeyDefineTest, SelectionFollowsTheCommand) {
    THotZabro hotKey;
    hotKey.Name = "H";
    AddCommand(hotKey, "Alpha", "a");
    AddCommand(hotKey, "Bravo", "b");
    Open(hotKey);
    Dialog->LBCommands->setCurrentRow(0);
    AnswerCommandDialog("Zulu", "a");
    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"Zulu", "Bravo"}));
    EXPECT_EQ(Dialog->LBCommands->currentItem()->text(), "Zulu");

    AnswerCommandDialog("Charlie", "c");
    Dialog->BtnNew->setFocus();
    QTest::keyClick(Dialog->BtnNew, Qt::Key_Space);
    EXPECT_EQ(Dialog->LBCommands->currentRow(), 2);
    EXPECT_TRUE(Dialog->LBCommands->currentItem()->isSelected());
    EXPECT_EQ(Dialog->LBCommands->currentItem()->text(), "Charlie");
    EXPECT_EQ(Dialog->focusWidget(), Dialog->LBCommands);

    // Delete of it leaves nothing selected, so a second Delete cannot hit a neighbour.
    Answers = {IDYES, IDOK};
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"Zulu", "Bravo"}));
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Erase Data", "No item selected"}));
    EXPECT_EQ(Dialog->HotKey->Commands->Count(), 2);
}

// Two commands with one identifier (a file from elsewhere): Delete removes the selected one.
TEST_F(FormHotKeyDefineTest, DeleteRemovesTheRowsOwnCommandWhenIdentifiersRepeat) {
    for (const char* doomed : {"first", "second"}) {
        THotZabro hotKey;
        hotKey.Name = std::string(1, 'H');  // a literal here trips a false -Wrestrict of GCC 12
        AddCommand(hotKey, "first", "one");
        AddCommand(hotKey, "second", "two");
        hotKey.CommandAt(1)->ID = hotKey.CommandAt(0)->ID;
        Open(hotKey);
        Dialog->LBCommands->setCurrentRow(Rows(Dialog->LBCommands).indexOf(QString::fromLatin1(doomed)));
        Answers = {IDYES};
        QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
        ASSERT_EQ(Dialog->HotKey->Commands->Count(), 1);
        EXPECT_NE(Dialog->HotKey->CommandAt(0)->Name, doomed);
        EXPECT_EQ(Rows(Dialog->LBCommands).size(), 1);
    }
}

// Up and down (the buttons, Alt+Up, Alt+Down) swap the selected command's identifier with its
// neighbour's: the order the commands start in, which OK writes back; the list's other
// identifiers and its LastID stay.
TEST_F(FormHotKeyDefineTest, MovingACommandChangesTheOrderTheyStartIn) {
    THotZabro hotKey;
    hotKey.Name = "H";
    for (const char* name : {"a", "b", "c"}) AddCommand(hotKey, name, name);
    hotKey.Commands->FreeByID(1);  // identifiers 0 and 2, LastID 2
    AddCommand(hotKey, "d", "d");  // 3
    Open(hotKey);
    const auto ids = [this] {
        std::vector<int32_t> result;
        for (int32_t i = 0; i < Dialog->HotKey->Commands->Count(); ++i)
            result.push_back(Dialog->HotKey->CommandAt(i)->ID);
        return result;
    };
    const struct {
        int row;
        std::function<void()> move;
        QStringList rows;
        int selected;
    } cases[] = {
        {2, [this] { QTest::mouseClick(Dialog->BtnUp, Qt::LeftButton); }, {"a", "d", "c"}, 1},
        {1, [this] { QTest::keyClick(Dialog->LBCommands, Qt::Key_Up, Qt::AltModifier); }, {"d", "a", "c"}, 0},
        {0,
         [this] { QTest::keyClick(Dialog->LBCommands, Qt::Key_Up, Qt::AltModifier); },
         {"d", "a", "c"},
         0},  // the top
        {0, [this] { QTest::keyClick(Dialog->LBCommands, Qt::Key_Down, Qt::AltModifier); }, {"a", "d", "c"}, 1},
        {2, [this] { QTest::mouseClick(Dialog->BtnDown, Qt::LeftButton); }, {"a", "d", "c"}, 2},  // the bottom
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows.join(QString()).toStdString());
        Dialog->LBCommands->setFocus();
        Dialog->LBCommands->setCurrentRow(c.row);
        c.move();
        EXPECT_EQ(Rows(Dialog->LBCommands), c.rows);
        EXPECT_EQ(Dialog->LBCommands->currentRow(), c.selected);
        EXPECT_EQ(ids(), (std::vector<int32_t>{0, 2, 3}));
    }
    EXPECT_EQ(Dialog->HotKey->Commands->LastID, 3);
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"a", "c", "d"})) << "only OK writes it back";
    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"a", "d", "c"}));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(FormHotKeyDefineTest, DoubleClickBelowTheRowsIsEditWithoutASelection) {
    THotZabro hotKey;
    hotKey.Name = "H";
    AddCommand(hotKey, "only", "one");
    Open(hotKey);
    QTest::mouseDClick(Dialog->LBCommands->viewport(), Qt::LeftButton, {}, QPoint(20, 80));
    EXPECT_EQ(Captions(), std::vector<std::string>{"No item selected"});
}

TEST_F(FormHotKeyDefineTest, EditChangesTheSelectedCommandOfTheWorkingCopy) {
    THotZabro hotKey;
    hotKey.Name = "H";
    AddCommand(hotKey, "zz", "one");
    AddCommand(hotKey, "aa", "two");
    Open(hotKey);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"zz", "aa"}));

    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);  // nothing selected
    EXPECT_EQ(Captions(), std::vector<std::string>{"No item selected"});

    Dialog->LBCommands->setCurrentRow(0);
    WhenModal<TFormHotKeyCommand>([](TFormHotKeyCommand& dialog) {
        EXPECT_EQ(dialog.TxtExec->text(), "one");
        dialog.TxtName->setText(QStringLiteral("mm"));
        dialog.TxtExec->setText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"mm", "aa"}));
    EXPECT_EQ(CommandLines(*Dialog->HotKey), (std::vector<std::string>{"changed", "two"}));
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"one", "two"}));

    // A double click on a row edits it as well.
    QString edited;
    WhenModal<TFormHotKeyCommand>([&edited](TFormHotKeyCommand& dialog) {
        edited = dialog.TxtExec->text();
        QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    });
    QListWidgetItem* row = Dialog->LBCommands->item(1);
    const QPoint at = Dialog->LBCommands->visualItemRect(row).center();
    QTest::mouseClick(Dialog->LBCommands->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(Dialog->LBCommands->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(edited, "two");
    EXPECT_EQ(Boxes.size(), 1u);
}

TEST_F(FormHotKeyDefineTest, DeleteRemovesExactlyTheSelectedCommandOnYes) {
    THotZabro hotKey;
    hotKey.Name = "H";
    AddCommand(hotKey, "same", "one");
    AddCommand(hotKey, "same", "two");
    Open(hotKey);

    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);  // nothing selected
    EXPECT_EQ(Captions(), std::vector<std::string>{"No item selected"});

    // Rows are in run order: the second row is the second command.
    Dialog->LBCommands->setCurrentRow(1);
    const std::string kept = "one";

    Answers = {IDNO};
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Dialog->HotKey->Commands->Count(), 2);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Caption, "Erase Data");
    // The question names the command; the catalogue's text follows unchanged.
    EXPECT_EQ(Boxes[1].Text, "Delete the command \"same\"?\nClick Yes to delete or No to cancel");
    EXPECT_EQ(Boxes[1].Style, 0x124u);

    Answers = {IDYES};
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(CommandLines(*Dialog->HotKey), std::vector<std::string>{kept});
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"same"}));
    EXPECT_EQ(hotKey.Commands->Count(), 2);
}

TEST_F(FormHotKeyDefineTest, CancelKeepsTheOldCommands) {
    THotZabro hotKey;
    hotKey.Name = "Old";
    hotKey.ShortCut = 0x4045;
    AddCommand(hotKey, "keep", "kept-line");
    Open(hotKey);

    Dialog->LBCommands->setCurrentRow(0);
    Answers = {IDYES};
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    AnswerCommandDialog("new", "new-line");
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    EnterKeyEdit();
    QTest::keyClick(Dialog->TxtKey, Qt::Key_F9);
    Dialog->TxtName->setText(QStringLiteral("New name"));
    EXPECT_EQ(CommandLines(*Dialog->HotKey), std::vector<std::string>{"new-line"});

    QTest::mouseClick(Dialog->BtnCancel, Qt::LeftButton);
    EXPECT_EQ(Dialog->result(), mrCancel);
    EXPECT_EQ(hotKey.Name, "Old");
    EXPECT_EQ(hotKey.ShortCut, 0x4045);
    EXPECT_EQ(CommandLines(hotKey), std::vector<std::string>{"kept-line"});
    EXPECT_EQ(hotKey.CommandAt(0)->Name, "keep");
}

}  // namespace
