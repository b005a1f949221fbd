#include "DialogTestSupport.h"

#include "dialogs/FormHotKeyCommand.h"
#include "dialogs/FormHotKeyDefine.h"
#include "hotkeys/HotKeys.h"
#include "persist/Reference.h"
#include "platform/Cp1252.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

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
    EXPECT_EQ(TabChain(Dialog->TxtName),
              (std::vector<QWidget*>{Dialog->TxtName, Dialog->TxtKey, Dialog->LBCommands, Dialog->BtnNew,
                                     Dialog->BtnEdit, Dialog->BtnDelete, Dialog->BtnOK, Dialog->BtnCancel}));
    EXPECT_TRUE(Dialog->BtnOK->isDefault());
}

TEST_F(FormHotKeyDefineTest, KeyCaptureIgnoresModifiersAloneAndMovesTheFocusAfterAKey) {
    THotZabro hotKey;
    Open(hotKey);
    EnterKeyEdit();
    EXPECT_TRUE(Dialog->LabKeyPress->isVisible());

    QTest::keyClick(Dialog->TxtKey, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Super_L, Qt::MetaModifier);
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Meta, Qt::MetaModifier);
    QTest::keyClick(Dialog->TxtKey, Qt::Key_Tab, Qt::ControlModifier);  // a Tab that reaches the edit
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0);
    EXPECT_EQ(Dialog->LabInfo->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), Dialog->TxtKey);

    QTest::keyClick(Dialog->TxtKey, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(Dialog->HotKey->ShortCut, 0xC074);
    EXPECT_EQ(Dialog->LabInfo->text(), "Strg+Alt+F5");
    EXPECT_EQ(QApplication::focusWidget(), Dialog->LBCommands);
    EXPECT_FALSE(Dialog->LabKeyPress->isVisible());
    EXPECT_EQ(hotKey.ShortCut, 0);  // only OK writes it back

    // Entering the edit again clears its text, not the shortcut.
    Dialog->TxtKey->setText(QStringLiteral("x"));
    EnterKeyEdit();
    EXPECT_EQ(Dialog->TxtKey->text(), "");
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
        {Qt::Key_Backspace, Qt::NoModifier, 0x0008, "Rück"},
        {Qt::Key_Delete, Qt::NoModifier, 0x002E, "Entf"},
        {Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, 0xC045, "Strg+Alt+E"},
        {Qt::Key_N, Qt::AltModifier, 0x804E, "Alt+N"},  // not the New button's access key
        {Qt::Key_Return, Qt::ShiftModifier, 0x200D, "Umsch+Enter"},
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
        EXPECT_EQ(Dialog->TxtKey->text(), "") << c.Text;
    }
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

TEST_F(FormHotKeyDefineTest, CommandsAreListedByNameButKeepTheirOrderOfAdding) {
    THotZabro hotKey;
    hotKey.Name = "Both";
    Open(hotKey);
    AnswerCommandDialog("b", "first");
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    AnswerCommandDialog("a", "second");
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    CancelCommandDialog();  // a cancelled new command is dropped
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);

    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"a", "b"}));
    EXPECT_EQ(CommandLines(*Dialog->HotKey), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(Dialog->HotKey->CommandAt(0)->ID, 0);
    EXPECT_EQ(Dialog->HotKey->CommandAt(1)->ID, 1);
    EXPECT_EQ(hotKey.Commands->Count(), 0);

    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"first", "second"}));
}

TEST_F(FormHotKeyDefineTest, ReturningFromTheCommandDialogRefillsTheName) {
    THotZabro hotKey;
    hotKey.Name = "Stored";
    Open(hotKey);
    Dialog->TxtName->setText(QStringLiteral("typed"));
    CancelCommandDialog();
    QTest::mouseClick(Dialog->BtnNew, Qt::LeftButton);
    EXPECT_EQ(Dialog->TxtName->text(), "Stored");
}

TEST_F(FormHotKeyDefineTest, EditChangesTheSelectedCommandOfTheWorkingCopy) {
    THotZabro hotKey;
    hotKey.Name = "H";
    AddCommand(hotKey, "zz", "one");
    AddCommand(hotKey, "aa", "two");
    Open(hotKey);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"aa", "zz"}));

    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);  // nothing selected
    EXPECT_EQ(Captions(), std::vector<std::string>{"No item selected"});

    Dialog->LBCommands->setCurrentRow(1);
    WhenModal<TFormHotKeyCommand>([](TFormHotKeyCommand& dialog) {
        EXPECT_EQ(dialog.TxtExec->text(), "one");
        dialog.TxtName->setText(QStringLiteral("mm"));
        dialog.TxtExec->setText(QStringLiteral("changed"));
        QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(Dialog->BtnEdit, Qt::LeftButton);
    EXPECT_EQ(Rows(Dialog->LBCommands), QStringList({"aa", "mm"}));
    EXPECT_EQ(CommandLines(*Dialog->HotKey), (std::vector<std::string>{"changed", "two"}));
    EXPECT_EQ(CommandLines(hotKey), (std::vector<std::string>{"one", "two"}));

    // A double click on a row edits it as well.
    QString edited;
    WhenModal<TFormHotKeyCommand>([&edited](TFormHotKeyCommand& dialog) {
        edited = dialog.TxtExec->text();
        QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    });
    QListWidgetItem* row = Dialog->LBCommands->item(0);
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

    // The row's command, whichever of the two equal names the list put there.
    Dialog->LBCommands->setCurrentRow(1);
    const auto* selected = dynamic_cast<THotKeyCommand*>(Dialog->CommandRefs->ObjectAt(1));
    ASSERT_NE(selected, nullptr);
    const std::string kept = selected->CommandLine == "one" ? "two" : "one";

    Answers = {IDNO};
    QTest::mouseClick(Dialog->BtnDelete, Qt::LeftButton);
    EXPECT_EQ(Dialog->HotKey->Commands->Count(), 2);
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[1].Caption, "Erase Data");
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
