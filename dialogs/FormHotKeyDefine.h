#pragma once
// The hotkey definition dialog: name, key combination (captured from a key press) and
// the commands of one hotkey. Everything is done on a working copy; OK writes it back.
#include "dialogs/QuelmForm.h"

#include "hotkeys/ShortCut.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class KeyboardGrab;
class QLabel;
class QListWidget;
class QPushButton;
class THotZabro;
class THotKeyCommand;
class QToolButton;
class TFormHotKeyDefine;

// The key edit: it takes every key press that the dialog does not use for moving the
// focus or for its OK and Cancel buttons, and hands it to the dialog.
class TKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKeyEdit(TFormHotKeyDefine* form);
    ~TKeyEdit() override;

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TakeKeyboard(int retries);

    TFormHotKeyDefine* Form;
    // Held while the edit has the focus, never longer than the dialog.
    std::unique_ptr<KeyboardGrab> Grab;
};

class TFormHotKeyDefine : public TQuelmForm {
    Q_OBJECT
public:
    explicit TFormHotKeyDefine(QWidget* owner = nullptr);
    ~TFormHotKeyDefine() override;

    // The caller's hotkey, copied into the working copy; OK writes back into it.
    void SetHotKey(THotZabro& hotKey);
    // Refills LBCommands from the working copy's commands in the order they start (that of
    // their identifiers), the selection kept on the command it was on.
    void RefreshCommandList();

    void FormActivate();
    // Told when the key edit starts capturing (it has the focus in the active dialog) and when
    // it stops (it loses the focus, the dialog closes or goes): while it captures, the
    // program's own hotkeys must not take the pressed combination away from it.
    std::function<void(bool capturing)> CaptureChanged;
    void SetCapturing(bool on);
    bool IsCapturing() const { return Capturing; }

    void TxtKeyEnter();
    void TxtKeyExit();
    // key: Windows virtual-key code; shift: ssShift/ssCtrl/ssAlt/ssWin of the modifiers held.
    void TxtKeyKeyDown(uint16_t key, unsigned shift);
    void BtnOKClick();
    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();
    // Alt+Up / Alt+Down too: the selected command starts one place earlier or later.
    void BtnUpClick();
    void BtnDownClick();

    std::unique_ptr<THotZabro> HotKey;  // the working copy
    THotZabro* TargetHotKey = nullptr;  // not owned

    QLineEdit* TxtName;
    TKeyEdit* TxtKey;
    QLabel* LabKeyPress;
    QLabel* LabInfo;
    QLabel* LabUsedBy;
    QLabel* LabCharset;  // what the name edit could not keep
    QListWidget* LBCommands;
    QToolButton* BtnUp;
    QToolButton* BtnDown;
    QPushButton* BtnNew;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RefreshCommandList(const THotKeyCommand* select);
    void MoveSelectedCommand(int by);
    bool GetSelectedRow(int& row) const;
    void ShowShortCut();
    void ShowCapturedKey();
    // The names of the other hotkeys of the list with this combination, ", " between them.
    std::string UsersOf(TShortCut shortCut) const;
    void KeepTypedName();
    void ReturnFromCommandDialog();

    bool Capturing = false;
};
