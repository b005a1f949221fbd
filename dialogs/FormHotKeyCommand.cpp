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

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace {

// The window modes, by the value stored in a command's ExecMode.
const char* const ExecModeTexts[] = {"normal", "maximized", "minimized", "normal (no activate)",
                                     "minimized (no activate)"};

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    // The labels size themselves to their text: a font a pixel wider must not clip it.
    if (label->sizeHint().width() > width) label->resize(label->sizeHint().width(), height);
    return label;
}

// A label that shows its access key without one: nothing is linked to it.
QString UnlinkedAccessText(const QString& text) {
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= text.size()) return text;
    QString result = text.left(at).toHtmlEscaped() + QStringLiteral("<u>") + text.mid(at + 1, 1).toHtmlEscaped() +
                     QStringLiteral("</u>") + text.mid(at + 2).toHtmlEscaped();
    return result;
}

}  // namespace

TFormHotKeyCommand::TFormHotKeyCommand(QWidget* owner)
    : TQuelmForm(owner, TFormPosition::Default), Command(std::make_unique<THotKeyCommand>()) {
    SetupFormFrame(QStringLiteral("Hotkey command"), 424, 111);

    auto* labName = new QLabel(UnlinkedAccessText(QStringLiteral("&Name:")), this);
    labName->setTextFormat(Qt::RichText);
    labName->setGeometry(8, 10, 37, 15);
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setGeometry(100, 6, 269, 23);
    TxtName->setValidator(new TCp1252Validator(TxtName));

    QLabel* labExec = MakeLabel(this, QStringLiteral("&command line:"), 8, 36, 82, 15);
    TxtExec = new QLineEdit(this);
    TxtExec->setObjectName(QStringLiteral("TxtExec"));
    TxtExec->setGeometry(100, 30, 295, 23);
    TxtExec->setValidator(new TCp1252Validator(TxtExec));
    labExec->setBuddy(TxtExec);

    BtnBrowse = new QToolButton(this);
    BtnBrowse->setObjectName(QStringLiteral("BtnBrowse"));
    BtnBrowse->setGeometry(394, 30, 25, 25);
    BtnBrowse->setFocusPolicy(Qt::NoFocus);
    BtnBrowse->setToolTip(QStringLiteral("browse for file"));
    BtnBrowse->setIcon(OpenFolderIcon());
    BtnBrowse->setIconSize(QSize(16, 16));

    auto* labMode = new QLabel(UnlinkedAccessText(QStringLiteral("e&xec mode:")), this);
    labMode->setTextFormat(Qt::RichText);
    labMode->setGeometry(8, 60, 63, 15);
    CBExecMode = new QComboBox(this);
    CBExecMode->setObjectName(QStringLiteral("CBExecMode"));
    CBExecMode->setGeometry(100, 54, 225, 23);
    CBExecMode->setEditable(false);
    for (const char* text : ExecModeTexts) CBExecMode->addItem(QString::fromLatin1(text));

    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setGeometry(264, 82, 75, 25);
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(344, 82, 75, 25);

    setTabOrder(TxtName, TxtExec);
    setTabOrder(TxtExec, CBExecMode);
    setTabOrder(CBExecMode, BtnOK);
    setTabOrder(BtnOK, BtnCancel);

    ConnectGuarded(BtnOK, &QPushButton::clicked, &TFormHotKeyCommand::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    ConnectGuarded(BtnBrowse, &QToolButton::clicked, &TFormHotKeyCommand::BtnBrowseClick);

    FinishCreate();
}

TFormHotKeyCommand::~TFormHotKeyCommand() = default;

void TFormHotKeyCommand::SetCommand(THotKeyCommand& cmd) {
    TargetCommand = &cmd;
    cmd.CopyTo(*Command);
}

void TFormHotKeyCommand::showEvent(QShowEvent* event) {
    TQuelmForm::showEvent(event);
    if (!event->spontaneous()) Guarded([this] { FormShow(); });
}

void TFormHotKeyCommand::FormShow() {
    TxtName->setText(FromCp1252(Command->Name));
    TxtExec->setText(FromCp1252(Command->CommandLine));
    // A mode outside the list selects nothing.
    const int32_t mode = Command->ExecMode;
    CBExecMode->setCurrentIndex(mode >= 0 && mode < CBExecMode->count() ? mode : -1);
}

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
    TxtExec->setText(FromCp1252(QuoteCommandLineWord(ToCp1252(QDir::toNativeSeparators(path)))));
}

void TFormHotKeyCommand::BtnOKClick() {
    // Whatever happens below, the next confirmation starts with no error shown.
    struct ResetError {
        bool& Flag;
        ~ResetError() { Flag = false; }
    } reset{ErrorShown};

    std::string text;
    GetRequiredText(TxtName, text);
    Command->Name = text;
    GetRequiredText(TxtExec, text);
    Command->CommandLine = text;
    Command->ExecMode = CBExecMode->currentIndex();
    if (ErrorShown) {
        setResult(mrNone);
        return;
    }
    if (TargetCommand) Command->CopyTo(*TargetCommand);
    done(mrOk);
}
