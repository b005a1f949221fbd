/*
 * Lets the user edit one hotkey command: its name, command line and window mode. The dialog works
 * on a private copy: SetCommand fills the copy and remembers the target, the first showing puts
 * the copy into the controls, and OK reads the controls back into it and then copies it to the
 * target. SetCommand therefore has to come before the dialog is shown. Texts are Windows-1252
 * bytes in the command and Unicode in the controls, so they are converted at each crossing.
 */
#include "dialogs/FormHotKeyCommand.h"

#include "dialogs/Cp1252Validator.h"
#include "dialogs/ProgramIcon.h"
#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/ProgramDir.h"
#include "platform/WinExec.h"
#include "ui/ErrorBox.h"
#include "ui/FileDialogs.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

// The window modes, by the value stored in a command's ExecMode.
const char* const ExecModeTexts[] = {"normal", "maximized", "minimized", "normal (no activate)",
                                     "minimized (no activate)"};

}  // namespace

// Starts with a default command, so the dialog also works when SetCommand was not called; OK then
// has no target to write to.
TFormHotKeyCommand::TFormHotKeyCommand(QWidget* owner)
    : TQuelmForm(owner, TFormPosition::Default), Command(std::make_unique<THotKeyCommand>()) {
    SetupFormFrame(QStringLiteral("Hotkey command"), 424, 111);

    // Every underlined letter leads to its control.
    auto* labName = new QLabel(QStringLiteral("&Name:"), this);
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    labName->setBuddy(TxtName);

    auto* labExec = new QLabel(QStringLiteral("&command line:"), this);
    TxtExec = new QLineEdit(this);
    TxtExec->setObjectName(QStringLiteral("TxtExec"));
    TxtExec->setMinimumWidth(200);
    labExec->setBuddy(TxtExec);

    BtnBrowse = new QToolButton(this);
    BtnBrowse->setObjectName(QStringLiteral("BtnBrowse"));
    SetMinimumButtonSize(BtnBrowse, 25, 25);
    // Reached with Tab like every other button.
    BtnBrowse->setFocusPolicy(Qt::StrongFocus);
    BtnBrowse->setToolTip(QStringLiteral("browse for file"));
    BtnBrowse->setIcon(OpenFolderIcon());
    BtnBrowse->setIconSize(QSize(16, 16));

    auto* labMode = new QLabel(QStringLiteral("e&xec mode:"), this);
    CBExecMode = new QComboBox(this);
    CBExecMode->setObjectName(QStringLiteral("CBExecMode"));
    CBExecMode->setMinimumWidth(225);
    CBExecMode->setEditable(false);
    // The position in the list is the value stored in ExecMode, so the items must keep the order
    // of the table.
    for (const char* text : ExecModeTexts) CBExecMode->addItem(QString::fromLatin1(text));
    labMode->setBuddy(CBExecMode);

    LabCharset = new QLabel(this);
    LabCharset->setObjectName(QStringLiteral("LabCharset"));
    LabCharset->setWordWrap(true);
    LabCharset->hide();
    // Both edits share one label, which names the characters dropped from either of them.
    WatchCp1252(TxtName, LabCharset);
    WatchCp1252(TxtExec, LabCharset);

    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    SetMinimumButtonSize(BtnOK, 75, 25);
    // Enter confirms the dialog.
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    SetMinimumButtonSize(BtnCancel, 75, 25);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(1);
    fields->setColumnMinimumWidth(0, 84);
    fields->setColumnStretch(1, 1);
    fields->addWidget(labName, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(TxtName, 1);
    nameRow->addSpacing(50);
    fields->addLayout(nameRow, 0, 1);
    fields->addWidget(labExec, 1, 0);
    auto* execRow = new QHBoxLayout;
    execRow->setSpacing(0);
    execRow->addWidget(TxtExec, 1);
    execRow->addWidget(BtnBrowse);
    fields->addLayout(execRow, 1, 1);
    fields->addWidget(labMode, 2, 0);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(CBExecMode);
    modeRow->addStretch(1);
    fields->addLayout(modeRow, 2, 1);
    // Spans both columns so that the wrapped note can use the full width; it takes no room while
    // hidden.
    fields->addWidget(LabCharset, 3, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 6, 5, 4);
    form->setSpacing(5);
    form->addLayout(fields);
    form->addStretch(1);
    form->addLayout(buttons);

    QWidget* order[] = {TxtName, TxtExec, BtnBrowse, CBExecMode, BtnOK, BtnCancel};
    // Each call links just two widgets, so the pairs must overlap: name to command line, command
    // line to browse button, and so on to Cancel.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ConnectGuarded(BtnOK, &QPushButton::clicked, &TFormHotKeyCommand::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    ConnectGuarded(BtnBrowse, &QToolButton::clicked, &TFormHotKeyCommand::BtnBrowseClick);

    // Wider for a long command line.
    FitToLayout(true);
    FinishCreate();
}

// The unique_ptr member can delete its THotKeyCommand only where that type is complete, as it is
// here.
TFormHotKeyCommand::~TFormHotKeyCommand() = default;

// Keeps the address of cmd without owning it, so cmd must live until the dialog is closed. Later
// edits touch only the copy until OK is pressed.
void TFormHotKeyCommand::SetCommand(THotKeyCommand& cmd) {
    TargetCommand = &cmd;
    cmd.CopyTo(*Command);
}

void TFormHotKeyCommand::showEvent(QShowEvent* event) {
    TQuelmForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimized window is
    // restored; filling the controls again then would wipe out what the user has typed.
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TFormHotKeyCommand::FormShow() {
    TxtName->setText(FromCp1252(Command->Name));
    TxtExec->setText(FromCp1252(Command->CommandLine));
    // A mode outside the list selects nothing.
    const int32_t mode = Command->ExecMode;
    // Index -1 clears the selection: with five modes, 0 to 4 select an entry, while 5 or a
    // negative number selects none.
    CBExecMode->setCurrentIndex(mode >= 0 && mode < CBExecMode->count() ? mode : -1);
}

// Replaces the whole command line by the chosen program, so arguments typed before are gone;
// cancelling leaves the line as it was.
void TFormHotKeyCommand::BtnBrowseClick() {
    FileDialogSettings settings;
    settings.Title = "Browse for file";
#ifdef _WIN32
    settings.Filter = "applications (*.exe)|*.exe|batch files (*.bat)|*.bat|all files (*.*)|*.*";
    settings.DefaultExt = "exe";
#else
    // Programs here have the execute bit, not an extension; nothing is appended to a name.
    settings.Filter = "executable files|*|scripts (*.sh)|*.sh|all files (*.*)|*.*";
    settings.ExecutableFilter = 0;
#endif
    // The program of the line, unquoted, in its own folder; without a folder in the line the
    // dialog starts in the system's programs folder.
    const std::string line = ToCp1252(TxtExec->text());
    const auto words = SplitCommandLine(line);
    // If the line cannot be split or has no words, the whole text is offered as the file name. The
    // file dialog takes and returns UTF-8, unlike the command line.
    settings.FileName = Cp1252ToUtf8(words && !words->empty() ? words->front() : line);
    settings.InitialDir = ProgramsDirectory();
    settings.FileMustExist = true;
    const auto chosen = ExecuteOpenDialog(settings);
    if (!chosen) return;
    const QString path = QString::fromUtf8(*chosen);
    // A command line is stored in Windows-1252; a path it cannot hold would name another file.
    if (!ToCp1252Exact(path))
        throw EConvertError(Cp("Der Pfad ") + ToCp1252(path) +
                            Cp(" enthält Zeichen, die in einer Befehlszeile nicht gespeichert werden können"));
    // The separators are changed first, and the finished path is then quoted as one word, so that
    // a folder name with a space does not end the program name early.
    TxtExec->setText(FromCp1252(QuoteCommandLineWord(ToCp1252(QDir::toNativeSeparators(path)))));
}

// Reads both texts and the mode into the copy, and only if no error was shown passes the copy on
// and closes the dialog.
void TFormHotKeyCommand::BtnOKClick() {
    // Whatever happens below, the next confirmation starts with no error shown.
    struct ResetError {
        bool& Flag;
        // Runs on each way out, the early return and an exception included.
        ~ResetError() { Flag = false; }
    } reset{ErrorShown};

    std::string text;
    GetRequiredText(TxtName, text);
    Command->Name = text;
    GetRequiredText(TxtExec, text);
    Command->CommandLine = text;
    Command->ExecMode = CBExecMode->currentIndex();
    // Looked at after all controls are read, so the copy may already hold new values here while
    // the target is still unchanged.
    if (ErrorShown) {
        // Without a call to done the dialog stays open for another try.
        setResult(mrNone);
        return;
    }
    // The only place that writes to the caller's command; leaving through Cancel never gets here.
    if (TargetCommand) Command->CopyTo(*TargetCommand);
    done(mrOk);
}
