/*
 * Drives the hotkey command dialog with simulated clicks and keys and checks its fields, the boxes
 * it shows and the command it was given. The dialog edits a working copy, so the caller's command
 * may change only when OK is accepted; Cancel, Escape and a refused OK must leave it alone. The
 * command is declared before its dialog and so outlives it. File dialogs take their answers from
 * the base fixture's queue, which has to be filled before the click that uses it.
 */
#include "DialogTestSupport.h"

#include "dialogs/FormHotKeyCommand.h"
#include "hotkeys/HotKeys.h"
#include "platform/ProgramDir.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class FormHotKeyCommandTest : public DialogTest {
protected:
    // The parts of a command that the dialog can edit; the identifier is left out because it must
    // stay the same.
    struct Fields {
        std::string Name;
        std::string CommandLine;
        int32_t ExecMode;
    };
    // A command as a hotkey holds it, with an identifier already given.
    static std::unique_ptr<THotKeyCommand> MakeCommand(const Fields& fields) {
        auto command = std::make_unique<THotKeyCommand>();
        // Set to a fixed value so that ExpectFields can tell if the dialog loses or replaces the
        // identifier when it writes the command back.
        command->ID = 3;
        command->Name = fields.Name;
        command->CommandLine = fields.CommandLine;
        command->ExecMode = fields.ExecMode;
        return command;
    }
    static void ExpectFields(const THotKeyCommand& command, const Fields& fields) {
        EXPECT_EQ(command.ID, 3);
        EXPECT_EQ(command.Name, fields.Name);
        EXPECT_EQ(command.CommandLine, fields.CommandLine);
        EXPECT_EQ(command.ExecMode, fields.ExecMode);
    }
};

TEST_F(FormHotKeyCommandTest, ShowsTheCommandAndTheFiveModes) {
    THotKeyCommand fresh;
    TFormHotKeyCommand dialog;
    dialog.SetCommand(fresh);
    ShowActive(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Hotkey command");
    EXPECT_EQ(dialog.size(), QSize(424, 111));
    EXPECT_EQ(dialog.TxtName->text(), "");
    EXPECT_EQ(dialog.TxtExec->text(), "");
    EXPECT_EQ(dialog.CBExecMode->currentText(), "normal");
    QStringList modes;
    for (int i = 0; i < dialog.CBExecMode->count(); ++i) modes << dialog.CBExecMode->itemText(i);
    EXPECT_EQ(modes,
              QStringList({"normal", "maximized", "minimized", "normal (no activate)", "minimized (no activate)"}));
    EXPECT_EQ(dialog.BtnCancel->text(), "Abbruch");
    EXPECT_EQ(QApplication::focusWidget(), dialog.TxtName);
    // Every button is reached with Tab, the browse button too.
    EXPECT_EQ(TabChain(dialog.TxtName),
              (std::vector<QWidget*>{dialog.TxtName, dialog.TxtExec, static_cast<QWidget*>(dialog.BtnBrowse),
                                     dialog.CBExecMode, dialog.BtnOK, dialog.BtnCancel}));

    // ExecMode is the position in the list of modes, so 3 selects "normal (no activate)".
    auto stored = MakeCommand({"Editor", "kate -n", 3});
    TFormHotKeyCommand second;
    second.SetCommand(*stored);
    ShowActive(second);
    EXPECT_EQ(second.TxtName->text(), "Editor");
    EXPECT_EQ(second.TxtExec->text(), "kate -n");
    EXPECT_EQ(second.CBExecMode->currentIndex(), 3);
}

TEST_F(FormHotKeyCommandTest, EmptyFieldsAreReportedOneAtATimeNameFirst) {
    auto target = MakeCommand({"", "", 0});
    TFormHotKeyCommand dialog;
    dialog.SetCommand(*target);
    ShowActive(dialog);

    // Both fields are empty, yet one click may report only the first of them and must move the
    // focus there.
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    EXPECT_EQ(Captions(), std::vector<std::string>{"input error"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.TxtName);
    // The flag must be down again once the box is closed, or it would still be set at the next
    // attempt.
    EXPECT_FALSE(dialog.ErrorShown);

    QTest::keyClicks(dialog.TxtName, "Shell");
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    // Boxes collects over the whole test: one from the first click and one from this.
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), dialog.TxtExec);
    // The working copy holds what was read; the caller's command does not.
    EXPECT_EQ(dialog.Command->Name, "Shell");
    // The name was already read into the working copy when the empty command line stopped the OK,
    // so this shows that nothing is handed over halfway.
    ExpectFields(*target, {"", "", 0});

    // Cancel after a failed OK leaves the caller's command as it was.
    QTest::mouseClick(dialog.BtnCancel, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrCancel);
    ExpectFields(*target, {"", "", 0});
}

TEST_F(FormHotKeyCommandTest, OkWritesTheWorkingCopyIntoTheCaller) {
    auto target = MakeCommand({"old", "old-line", 0});
    TFormHotKeyCommand dialog;
    dialog.SetCommand(*target);
    ShowActive(dialog);
    dialog.TxtName->setText(QStringLiteral("Terminal"));
    dialog.TxtExec->setText(QStringLiteral("xterm -e top"));
    // The last of the five modes, so the index written back is 4.
    dialog.CBExecMode->setCurrentIndex(4);
    QTest::keyClick(dialog.TxtExec, Qt::Key_Return);  // Enter works the default button
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_TRUE(Boxes.empty());
    ExpectFields(*target, {"Terminal", "xterm -e top", 4});
}

// The list has positions 0 to 4, so a stored 7 selects nothing and the combo box reports -1. OK
// does not refuse this: it writes the -1 back, and the old 7 is lost.
TEST_F(FormHotKeyCommandTest, ModeOutsideTheListSelectsNothingAndStoresMinusOne) {
    auto target = MakeCommand({"odd", "true", 7});
    TFormHotKeyCommand dialog;
    dialog.SetCommand(*target);
    ShowActive(dialog);
    EXPECT_EQ(dialog.CBExecMode->currentIndex(), -1);
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    EXPECT_EQ(target->ExecMode, -1);
}

TEST_F(FormHotKeyCommandTest, EscapeCancels) {
    auto target = MakeCommand({"keep", "keep", 1});
    TFormHotKeyCommand dialog;
    dialog.SetCommand(*target);
    ShowActive(dialog);
    // Without a change in the field, the final check could not tell a cancel from an accepted OK.
    dialog.TxtName->setText(QStringLiteral("changed"));
    QTest::keyClick(dialog.TxtName, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), mrCancel);
    ExpectFields(*target, {"keep", "keep", 1});
}

TEST_F(FormHotKeyCommandTest, BrowseOffersTheTypedLineAndShowsTheChosenPath) {
    THotKeyCommand target;
    TFormHotKeyCommand dialog;
    dialog.SetCommand(target);
    ShowActive(dialog);
    dialog.TxtExec->setText(QStringLiteral("/usr/bin/typed -v"));

    // One answer for each of the next three clicks, taken in order.
    FileAnswers = {std::nullopt, std::string("/opt/tools/run"), std::string("/home/u/My Apps/it's.sh")};
    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);  // cancelled: nothing changes
    EXPECT_EQ(dialog.TxtExec->text(), "/usr/bin/typed -v");
    ASSERT_EQ(FileDialogs.size(), 1u);
    // Valid only until the next browse: the hook appends to FileDialogs, which may move its
    // elements. All checks through this reference therefore come before the next click.
    const FileDialogSettings& settings = FileDialogs[0];
    EXPECT_EQ(settings.Title, "Browse for file");
#ifdef _WIN32
    EXPECT_EQ(settings.Filter, "applications (*.exe)|*.exe|batch files (*.bat)|*.bat|all files (*.*)|*.*");
    EXPECT_EQ(settings.DefaultExt, "exe");
#else
    // Programs by their execute bit, then scripts, then everything; no extension appended.
    EXPECT_EQ(settings.Filter, "executable files|*|scripts (*.sh)|*.sh|all files (*.*)|*.*");
    EXPECT_EQ(settings.ExecutableFilter, 0);
    EXPECT_EQ(settings.DefaultExt, "");
#endif
    // The line's program, in its folder; the programs folder for a line without one.
    EXPECT_EQ(settings.FileName, "/usr/bin/typed");
    EXPECT_EQ(settings.InitialDir, ProgramsDirectory());
    EXPECT_TRUE(settings.FileMustExist);

    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);
    EXPECT_EQ(dialog.TxtExec->text(), "/opt/tools/run");

    // A path the command line would split into several words is quoted, and offered
    // unquoted to the next browse.
    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);
    // The path has a space and an apostrophe, so it is put in single quotes as a shell would want
    // it. Without the C++ escapes the text is '/home/u/My Apps/it'\''s.sh': the quote is closed
    // after "it", an escaped apostrophe follows, and a new quote opens for "s.sh".
    EXPECT_EQ(dialog.TxtExec->text(), "'/home/u/My Apps/it'\\''s.sh'");
    // The three earlier answers are used up. This one cancels, since only the settings offered to
    // the dialog matter now.
    FileAnswers = {std::nullopt};
    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);
    // The fourth click in this test, so its settings are at index 3; the assertion guards that
    // access.
    ASSERT_EQ(FileDialogs.size(), 4u);
    EXPECT_EQ(FileDialogs[3].FileName, "/home/u/My Apps/it's.sh");
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FormHotKeyCommandTest, TextsTheFileCannotHoldAreRefused) {
    THotKeyCommand target;
    TFormHotKeyCommand dialog;
    dialog.SetCommand(target);
    ShowActive(dialog);
    dialog.TxtExec->setText(QStringLiteral("/bin/true"));

    // A chosen path outside Windows-1252 is reported and the line stays as it was.
    FileAnswers = {QStringLiteral(u"/home/u/\u0142\u00f3d\u017a/run").toStdString()};
    QTest::mouseClick(dialog.BtnBrowse, Qt::LeftButton);
    EXPECT_EQ(dialog.TxtExec->text(), "/bin/true");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Zabro");
    EXPECT_EQ(Boxes[0].Style, MB_OK | MB_ICONSTOP);

    // Typing such a character changes nothing; one the code page holds is taken.
    dialog.TxtName->clear();
    dialog.TxtName->setFocus();
    // Three characters typed one by one: "a" and "€" are in Windows-1252, "ł" is not.
    for (QChar c : QStringLiteral(u"a\u0142\u20ac")) {
        // The character travels as the event's text, which is what a line edit inserts; no Qt key
        // code is needed for it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(dialog.TxtName, &press);
    }
    EXPECT_EQ(dialog.TxtName->text(), QStringLiteral(u"a\u20ac"));
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    // The command holds Windows-1252 bytes, not UTF-8: the euro sign is the single byte 0x80, so
    // the name is two bytes long.
    EXPECT_EQ(target.Name, std::string("a") + char(0x80));
}

}  // namespace

namespace {

// Text pasted or typed into a field keeps what Windows-1252 can hold; a line beside the fields
// names every character dropped, also when they came one by one.
TEST_F(FormHotKeyCommandTest, CharactersAFileCannotHoldAreDroppedAndNamed) {
    auto target = MakeCommand({"", "", 0});
    TFormHotKeyCommand dialog;
    dialog.SetCommand(*target);
    ShowActive(dialog);
    EXPECT_FALSE(dialog.LabCharset->isVisible());
    const QString prefix = QStringLiteral("Zabro's files hold Western European characters only (Windows-1252): ");
    // The cases build on each other and must stay in this order. Kept is the field's whole text
    // afterwards, and Note grows across both fields. The second case drops four characters but
    // keeps the spaces around the rocket, so the text starts with two blanks; the three characters
    // already named are not listed again. The rocket takes two UTF-16 units, yet must be named as
    // one character. The last case drops nothing, and the note still stays.
    const struct {
        QLineEdit* Edit;
        QString Pasted;
        QString Kept;
        QString Note;  // after this paste, with the ones before
    } cases[] = {
        {dialog.TxtName, QStringLiteral("编辑器"), QString(),
         prefix + QStringLiteral("编, 辑 and 器 cannot be stored")},
        {dialog.TxtName, QStringLiteral("编辑器 🚀 Ünï €"), QStringLiteral("  Ünï €"),
         prefix + QStringLiteral("编, 辑, 器 and 🚀 cannot be stored")},
        {dialog.TxtExec, QStringLiteral("kate ~/笔记.txt"), QStringLiteral("kate ~/.txt"),
         prefix + QStringLiteral("编, 辑, 器, 🚀, 笔 and 记 cannot be stored")},
        {dialog.TxtExec, QStringLiteral(" -n"), QStringLiteral("kate ~/.txt -n"),
         prefix + QStringLiteral("编, 辑, 器, 🚀, 笔 and 记 cannot be stored")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Pasted.toStdString());
        // Inserts at the cursor as a paste does, so " -n" lands behind the "kate ~/.txt" left by
        // the case before. setText would replace the field instead.
        c.Edit->insert(c.Pasted);
        EXPECT_EQ(c.Edit->text(), c.Kept);
        EXPECT_TRUE(dialog.LabCharset->isVisible());
        EXPECT_EQ(dialog.LabCharset->text(), c.Note);
    }
    // The note fits: the dialog grew for it.
    QCoreApplication::processEvents();
    // For a wrapped label, heightForWidth gives the height its text needs at the present width; a
    // smaller label would cut the note off.
    EXPECT_GE(dialog.LabCharset->height(), dialog.LabCharset->heightForWidth(dialog.LabCharset->width()));
    // Replaces what the pastes left in the name, while the command line keeps its filtered text
    // for the check below.
    dialog.TxtName->setText(QStringLiteral("Notes"));
    QTest::mouseClick(dialog.BtnOK, Qt::LeftButton);
    EXPECT_EQ(target->Name, "Notes");
    EXPECT_EQ(target->CommandLine, "kate ~/.txt -n");
    // Dropped characters are told by the label alone; no message box may interrupt the typing or
    // the OK.
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
