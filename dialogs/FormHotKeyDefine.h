#pragma once
// The hotkey definition dialog: name, key combination (captured from a key press) and
// the commands of one hotkey. Everything is done on a working copy; OK writes it back.
#include "dialogs/QuelmForm.h"

#include <QLineEdit>

#include <cstdint>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class THotZabro;
class TReferenceList;
class TFormHotKeyDefine;

// The key edit: it takes every key press that the dialog does not use for moving the
// focus or for its OK and Cancel buttons, and hands it to the dialog.
class TKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TKeyEdit(TFormHotKeyDefine* form);

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TFormHotKeyDefine* Form;
};

class TFormHotKeyDefine : public TQuelmForm {
    Q_OBJECT
public:
    explicit TFormHotKeyDefine(QWidget* owner = nullptr);
    ~TFormHotKeyDefine() override;

    // The caller's hotkey, copied into the working copy; OK writes back into it.
    void SetHotKey(THotZabro& hotKey);
    // Rebuilds CommandRefs from the working copy's commands and refills LBCommands
    // (ordered by name, the selected row number kept).
    void RefreshCommandList();

    void FormActivate();
    void TxtKeyEnter();
    void TxtKeyExit();
    // key: Windows virtual-key code; shift: ssShift/ssCtrl/ssAlt/ssWin of the modifiers held.
    void TxtKeyKeyDown(uint16_t key, unsigned shift);
    void BtnOKClick();
    void BtnNewClick();
    void BtnEditClick();
    void BtnDeleteClick();

    std::unique_ptr<THotZabro> HotKey;  // the working copy
    THotZabro* TargetHotKey = nullptr;  // not owned
    std::unique_ptr<TReferenceList> CommandRefs;

    QLineEdit* TxtName;
    TKeyEdit* TxtKey;
    QLabel* LabKeyPress;
    QLabel* LabInfo;
    QListWidget* LBCommands;
    QPushButton* BtnNew;
    QPushButton* BtnEdit;
    QPushButton* BtnDelete;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowShortCut();
    void ReturnFromCommandDialog();
};
