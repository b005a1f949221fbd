#include "dialogs/FormHotKeyDefine.h"

#include "desktop/KeyCodes.h"
#include "desktop/KeyboardGrab.h"
#include "dialogs/Cp1252Validator.h"
#include "dialogs/FormHotKeyCommand.h"
#include "hotkeys/HotKeyFile.h"
#include "hotkeys/HotKeys.h"
#include "hotkeys/ShortCut.h"
#include "messages/IntlMessages.h"
#include "messages/StandardMessages.h"
#include "persist/Reference.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "ui/ErrorBox.h"
#include "ui/ReferenceWidgets.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>

namespace {

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    // The labels size themselves to their text: a font a pixel wider must not clip it.
    if (label->sizeHint().width() > width) label->resize(label->sizeHint().width(), height);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 75, 25);
    return button;
}

// Qt's Meta is the Super (Windows logo) key on X11 and Windows.
constexpr Qt::KeyboardModifiers AnyModifier =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// Keys the dialog itself handles before the key edit may capture them: Tab and Shift+Tab
// move the focus; Enter and Escape without a modifier work OK and Cancel.
bool IsDialogKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return !(mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return !(mods & AnyModifier);
    default: return false;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods) {
    TShiftState shift = 0;
    if (mods & Qt::ShiftModifier) shift |= ssShift;
    if (mods & Qt::ControlModifier) shift |= ssCtrl;
    if (mods & Qt::AltModifier) shift |= ssAlt;
    if (mods & Qt::MetaModifier) shift |= ssWin;
    return shift;
}

// Modifier and lock keys pressed on their own are never the shortcut, whichever of them a
// layout has: they only start a combination.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock: return true;
    default: return false;
    }
}

// The virtual keys of the same keys: Tab, Shift, Ctrl, Alt (also AltGr and Meta), Caps Lock,
// the two Windows (Super) keys and Num Lock; 0 is a key without a code.
bool IsIgnoredVirtualKey(unsigned key) {
    switch (key) {
    case 0:
    case 0x09:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x14:
    case 0x5B:
    case 0x5C:
    case 0x90: return true;
    default: return false;
    }
}

constexpr int KeyEditWidth = 27;
constexpr int GrabRetries = 20;
constexpr int GrabRetryMs = 50;

// Focus that comes and goes with the whole window (another program, a message box, a menu)
// is not the key edit being entered or left.
bool IsWindowFocusChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

TKeyEdit::TKeyEdit(TFormHotKeyDefine* form) : QLineEdit(form), Form(form) {
    // Raw key presses only: an input method would turn them into composed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool TKeyEdit::event(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return QLineEdit::event(event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsDialogKey(*key)) return QLineEdit::event(event);
    // Every other key is ours, also one that would otherwise work an access key (Alt+N).
    event->accept();
    if (event->type() == QEvent::KeyPress && !IsModifierKey(key->key())) {
        const unsigned code = VirtualKeyFromKeyEvent(*key);
        const TShiftState shift = ShiftStateOf(key->modifiers());
        Guarded(
            [this, code, shift] { Form->TxtKeyKeyDown(static_cast<uint16_t>(code > 0xFFFF ? 0xFFFF : code), shift); });
    }
    return true;
}

TKeyEdit::~TKeyEdit() = default;

void TKeyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    Guarded([this] { Form->SetCapturing(true); });
    TakeKeyboard(GrabRetries);
    if (!IsWindowFocusChange(event->reason())) Guarded([this] { Form->TxtKeyEnter(); });
}

void TKeyEdit::focusOutEvent(QFocusEvent* event) {
    // Whatever took the focus (another widget, another program, a message box), the keyboard
    // is free again at once.
    Grab.reset();
    Guarded([this] { Form->SetCapturing(false); });
    QLineEdit::focusOutEvent(event);
    if (!IsWindowFocusChange(event->reason())) Guarded([this] { Form->TxtKeyExit(); });
}

void TKeyEdit::hideEvent(QHideEvent* event) {
    Grab.reset();
    Guarded([this] { Form->SetCapturing(false); });
    QLineEdit::hideEvent(event);
}

void TKeyEdit::TakeKeyboard(int retries) {
    if (Grab || !hasFocus() || !window()->isActiveWindow()) return;
    Grab = GrabKeyboard(static_cast<uintptr_t>(window()->winId()));
    // Refused while the window is still being mapped or another client holds the keyboard
    // for a moment (a menu closing): tried again for a second while the edit keeps the focus.
    if (!Grab && retries > 0 && QGuiApplication::platformName() == QLatin1String("xcb"))
        QTimer::singleShot(GrabRetryMs, this, [this, retries] { TakeKeyboard(retries - 1); });
}

TFormHotKeyDefine::TFormHotKeyDefine(QWidget* owner)
    : TQuelmForm(owner, TFormPosition::ScreenCenter),
      HotKey(std::make_unique<THotZabro>()),
      CommandRefs(std::make_unique<TReferenceList>()) {
    SetupFormFrame(QStringLiteral("Hotkey definition"), 421, 249);

    QLabel* labName = MakeLabel(this, QStringLiteral("Na&me:"), 8, 14, 37, 15);
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setGeometry(100, 10, 221, 23);
    TxtName->setValidator(new TCp1252Validator(TxtName));
    labName->setBuddy(TxtName);

    QLabel* labKey = MakeLabel(this, QStringLiteral("&Key:"), 8, 40, 23, 15);
    TxtKey = new TKeyEdit(this);
    TxtKey->setObjectName(QStringLiteral("TxtKey"));
    TxtKey->setGeometry(100, 36, 27, 23);
    TxtKey->setToolTip(QStringLiteral("enter the hotkey"));
    labKey->setBuddy(TxtKey);

    LabKeyPress = MakeLabel(this, QStringLiteral("press the key combination you want to define"), 132, 42, 245, 15);
    LabKeyPress->setObjectName(QStringLiteral("LabKeyPress"));
    LabKeyPress->hide();
    // Beside the key edit once a combination is captured that another hotkey of the list has.
    LabUsedBy = MakeLabel(this, QString(), 132, 42, 0, 15);
    LabUsedBy->setObjectName(QStringLiteral("LabUsedBy"));
    LabUsedBy->hide();

    MakeLabel(this, QStringLiteral("defined shortcut:"), 6, 64, 91, 15);
    LabInfo = MakeLabel(this, QString(), 100, 64, 0, 15);
    LabInfo->setObjectName(QStringLiteral("LabInfo"));
    MakeLabel(this, QStringLiteral("This shortcut launches the following applications:"), 6, 82, 270, 15);

    LBCommands = new QListWidget(this);
    LBCommands->setObjectName(QStringLiteral("LBCommands"));
    LBCommands->setGeometry(6, 100, 413, 97);
    LBCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    LBCommands->setSortingEnabled(false);

    BtnNew = MakeButton(this, "BtnNew", QStringLiteral("&New..."), 6, 200);
    BtnEdit = MakeButton(this, "BtnEdit", QStringLiteral("&Edit"), 84, 200);
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("&Delete"), 162, 200);
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("OK"), 266, 222);
    BtnOK->setDefault(true);
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("Cancel"), 344, 222);

    QWidget* order[] = {TxtName, TxtKey, LBCommands, BtnNew, BtnEdit, BtnDelete, BtnOK, BtnCancel};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ConnectGuarded(BtnOK, &QPushButton::clicked, &TFormHotKeyDefine::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    ConnectGuarded(BtnNew, &QPushButton::clicked, &TFormHotKeyDefine::BtnNewClick);
    ConnectGuarded(BtnEdit, &QPushButton::clicked, &TFormHotKeyDefine::BtnEditClick);
    ConnectGuarded(BtnDelete, &QPushButton::clicked, &TFormHotKeyDefine::BtnDeleteClick);
    // A double click anywhere in the list, also below its last row, is Edit.
    LBCommands->viewport()->installEventFilter(this);

    FinishCreate();
}

TFormHotKeyDefine::~TFormHotKeyDefine() {
    // The key edit goes with the base class, after CaptureChanged: the capture ends here.
    Guarded([this] { SetCapturing(false); });
}

void TFormHotKeyDefine::SetHotKey(THotZabro& hotKey) {
    TargetHotKey = &hotKey;
    hotKey.CopyTo(*HotKey);
}

void TFormHotKeyDefine::showEvent(QShowEvent* event) {
    TQuelmForm::showEvent(event);
    if (!event->spontaneous()) Guarded([this] { FormActivate(); });
}

void TFormHotKeyDefine::ShowShortCut() {
    LabInfo->setText(FromCp1252(ShortCutText(HotKey->ShortCut)));
    LabInfo->adjustSize();
}

void TFormHotKeyDefine::FormActivate() {
    ShowShortCut();
    TxtName->setText(FromCp1252(HotKey->Name));
    RefreshCommandList();
}

void TFormHotKeyDefine::RefreshCommandList() {
    // The selection stays on its command, wherever the refill sorts it: a row number would
    // point at another command after a rename or an addition.
    int row = -1;
    const TListEntry* selected = nullptr;
    if (GetSelectedRow(row)) selected = CommandRefs->ObjectAt(row);
    RefreshCommandList(selected);
}

void TFormHotKeyDefine::RefreshCommandList(const TListEntry* select) {
    CommandRefs->ReCreateFromList(*HotKey->Commands);
    FillListBox(*CommandRefs, LBCommands);
    int row = -1;
    for (int32_t i = 0; select && i < CommandRefs->Count(); ++i)
        if (CommandRefs->ObjectAt(i) == select) row = i;
    LBCommands->setCurrentRow(row);
    if (row < 0) LBCommands->clearSelection();
}

bool TFormHotKeyDefine::GetSelectedRow(int& row) const {
    row = LBCommands->currentRow();
    if (row < 0 || row >= CommandRefs->Count() || !LBCommands->item(row)->isSelected()) row = -1;
    return row >= 0;
}

void TFormHotKeyDefine::SetCapturing(bool on) {
    if (Capturing == on) return;
    Capturing = on;
    if (CaptureChanged) CaptureChanged(on);
}

void TFormHotKeyDefine::TxtKeyEnter() {
    TxtKey->clear();
    TxtKey->resize(KeyEditWidth, TxtKey->height());
    LabUsedBy->hide();
    LabKeyPress->show();
}

void TFormHotKeyDefine::TxtKeyExit() { LabKeyPress->hide(); }

void TFormHotKeyDefine::TxtKeyKeyDown(uint16_t key, unsigned shift) {
    // A modifier on its own never becomes the shortcut; nor does a key without a code.
    if (IsIgnoredVirtualKey(key)) return;
    HotKey->ShortCut = MakeShortCut(key, shift);
    ShowShortCut();
    ShowCapturedKey();
    FocusInput(LBCommands);
}

std::string TFormHotKeyDefine::UsersOf(TShortCut shortCut) const {
    std::string names;
    if (!HotKeyFile || shortCut == 0) return names;
    for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count(); ++i) {
        const THotZabro* other = HotKeyFile->HotKeyAt(i);
        if (other == TargetHotKey || other->ShortCut != shortCut) continue;
        names += (names.empty() ? "" : ", ") + other->Name;
    }
    return names;
}

void TFormHotKeyDefine::ShowCapturedKey() {
    // The edit grows to show the whole combination; it shrinks back when entered again.
    const QString text = FromCp1252(ShortCutText(HotKey->ShortCut));
    TxtKey->setText(text);
    TxtKey->setCursorPosition(0);
    const int width = TxtKey->fontMetrics().horizontalAdvance(text) + 12;
    TxtKey->resize(std::max(KeyEditWidth, width), TxtKey->height());
    const std::string users = UsersOf(HotKey->ShortCut);
    LabUsedBy->setText(users.empty() ? QString() : QStringLiteral("used by ") + FromCp1252(users));
    LabUsedBy->adjustSize();
    LabUsedBy->move(TxtKey->geometry().right() + 6, LabKeyPress->y());
    LabUsedBy->setVisible(!users.empty());
}

void TFormHotKeyDefine::BtnOKClick() {
    struct ResetError {
        bool& Flag;
        ~ResetError() { Flag = false; }
    } reset{ErrorShown};

    std::string name;
    GetRequiredText(TxtName, name);
    HotKey->Name = name;
    if (ErrorShown) {
        setResult(mrNone);
        return;
    }
    if (TargetHotKey) HotKey->CopyTo(*TargetHotKey);
    done(mrOk);
}

void TFormHotKeyDefine::BtnNewClick() {
    KeepTypedName();
    {
        auto command = std::make_unique<THotKeyCommand>();
        TFormHotKeyCommand dialog(this);
        dialog.SetCommand(*command);
        if (dialog.exec() == mrOk) {
            const THotKeyCommand* added = command.get();
            HotKey->Commands->Add(std::move(command));
            RefreshCommandList(added);
        }
    }
    ReturnFromCommandDialog();
}

void TFormHotKeyDefine::BtnEditClick() {
    int index = -1;
    if (!GetSelectedIndex(LBCommands, index)) return;
    auto& command = CheckedCast<THotKeyCommand>(*CommandRefs->ObjectAt(index));
    KeepTypedName();
    {
        TFormHotKeyCommand dialog(this);
        dialog.SetCommand(command);
        if (dialog.exec() == mrOk) RefreshCommandList();
    }
    ReturnFromCommandDialog();
}

void TFormHotKeyDefine::KeepTypedName() {
    // A name typed before a command dialog opens survives the refill when it closes.
    HotKey->Name = GetControlText(TxtName);
}

void TFormHotKeyDefine::ReturnFromCommandDialog() {
    // This dialog takes the focus back from the closed command dialog, whether or not the
    // window manager hands it back by itself.
    activateWindow();
    FormActivate();
}

void TFormHotKeyDefine::BtnDeleteClick() {
    int index = -1;
    if (!GetSelectedIndex(LBCommands, index)) return;
    TListEntry* command = CommandRefs->ObjectAt(index);
    if (ShowIntlMessage(EraseDataDef) != IDYES) return;
    // The row's own command: a list from elsewhere may give two commands one identifier.
    HotKey->Commands->Remove(command);
    RefreshCommandList(nullptr);
}

bool TFormHotKeyDefine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBCommands->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { BtnEditClick(); });
        return true;
    }
    return TQuelmForm::eventFilter(watched, event);
}
