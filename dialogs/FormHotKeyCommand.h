#pragma once
// The command dialog: name, command line and window mode of one command of a hotkey.
// It edits its own copy and writes it into the caller's command on an accepted OK.
#include "dialogs/QuelmForm.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class THotKeyCommand;

class TFormHotKeyCommand : public TQuelmForm {
    Q_OBJECT
public:
    explicit TFormHotKeyCommand(QWidget* owner = nullptr);
    ~TFormHotKeyCommand() override;

    // The caller's command, copied into the working copy; OK writes back into it.
    void SetCommand(THotKeyCommand& cmd);

    void FormShow();
    void BtnBrowseClick();
    void BtnOKClick();

    std::unique_ptr<THotKeyCommand> Command;  // the working copy
    THotKeyCommand* TargetCommand = nullptr;  // not owned

    QLineEdit* TxtName;
    QLineEdit* TxtExec;
    QToolButton* BtnBrowse;
    QComboBox* CBExecMode;
    QLabel* LabCharset;  // what the edits could not keep
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
