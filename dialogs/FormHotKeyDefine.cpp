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
#include "persist/ID.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "ui/ErrorBox.h"

#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// 75 x 25 pixels at least, wider where the text needs it.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    TQuelmForm::SetMinimumButtonSize(button, 75, 25);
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
const QString KeyPressPrompt = QStringLiteral("press the key combination you want to define");
const QString TypingKeyRefusedText = QStringLiteral("a typing key needs Ctrl, Alt or Super");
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
    // It handles Alt+letter itself: the form's filter against typed access keys stays away.
    setProperty("TakesEveryKey", true);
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
    : TQuelmForm(owner, TFormPosition::ScreenCenter), HotKey(std::make_unique<THotZabro>()) {
    SetupFormFrame(QStringLiteral("Hotkey definition"), 421, 249);

    auto* labName = new QLabel(QStringLiteral("Na&me:"), this);
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setMinimumWidth(120);
    labName->setBuddy(TxtName);

    auto* labKey = new QLabel(QStringLiteral("&Key:"), this);
    TxtKey = new TKeyEdit(this);
    TxtKey->setObjectName(QStringLiteral("TxtKey"));
    TxtKey->setToolTip(QStringLiteral("enter the hotkey"));
    TxtKey->setFixedWidth(KeyEditWidth);
    labKey->setBuddy(TxtKey);

    LabKeyPress = new QLabel(KeyPressPrompt, this);
    LabKeyPress->setObjectName(QStringLiteral("LabKeyPress"));
    LabKeyPress->hide();
    // Beside the key edit while it shows a combination that another hotkey of the list has.
    LabUsedBy = new QLabel(this);
    LabUsedBy->setObjectName(QStringLiteral("LabUsedBy"));
    LabUsedBy->hide();

    auto* labDefined = new QLabel(QStringLiteral("defined shortcut:"), this);
    LabInfo = new QLabel(this);
    LabInfo->setObjectName(QStringLiteral("LabInfo"));
    LabCharset = new QLabel(this);
    LabCharset->setObjectName(QStringLiteral("LabCharset"));
    LabCharset->setWordWrap(true);
    LabCharset->hide();
    WatchCp1252(TxtName, LabCharset);
    auto* labCommands = new QLabel(QStringLiteral("This shortcut launches the following applications:"), this);

    LBCommands = new QListWidget(this);
    LBCommands->setObjectName(QStringLiteral("LBCommands"));
    LBCommands->setSelectionMode(QAbstractItemView::SingleSelection);
    LBCommands->setSortingEnabled(false);
    LBCommands->setMinimumHeight(60);

    const auto makeArrow = [this](const char* name, Qt::ArrowType arrow, const char* hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setToolTip(QString::fromLatin1(hint));
        // Reached with Tab like the other buttons.
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    BtnUp = makeArrow("BtnUp", Qt::UpArrow, "start the selected command earlier (Alt+Up)");
    BtnDown = makeArrow("BtnDown", Qt::DownArrow, "start the selected command later (Alt+Down)");

    BtnNew = MakeButton(this, "BtnNew", QStringLiteral("&New..."));
    BtnEdit = MakeButton(this, "BtnEdit", QStringLiteral("&Edit"));
    BtnDelete = MakeButton(this, "BtnDelete", QStringLiteral("&Delete"));
    BtnOK = MakeButton(this, "BtnOK", QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnCancel = MakeButton(this, "BtnCancel", QStringLiteral("Cancel"));

    // Labels in a column on the left, their controls from x 100 on; the list grows with the
    // dialog, the buttons stay below it.
    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(3);
    fields->setColumnMinimumWidth(0, 84);
    fields->setColumnStretch(1, 1);
    fields->addWidget(labName, 0, 0);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(TxtName, 1);
    nameRow->addSpacing(60);
    fields->addLayout(nameRow, 0, 1);
    fields->addWidget(labKey, 1, 0);
    // The prompt and the "used by" note share one place beside the key edit, kept for the
    // prompt also while it is hidden: the dialog does not change its width when it shows.
    auto* keyRow = new QGridLayout;
    keyRow->setHorizontalSpacing(5);
    keyRow->addWidget(TxtKey, 0, 0);
    QSizePolicy keepPlace = LabKeyPress->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    LabKeyPress->setSizePolicy(keepPlace);
    keyRow->addWidget(LabKeyPress, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    keyRow->addWidget(LabUsedBy, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    keyRow->setColumnStretch(2, 1);
    fields->addLayout(keyRow, 1, 1);
    fields->addWidget(labDefined, 2, 0);
    fields->addWidget(LabInfo, 2, 1);
    fields->addWidget(LabCharset, 3, 0, 1, 2);

    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(3);
    arrows->addWidget(BtnUp);
    arrows->addWidget(BtnDown);
    arrows->addStretch(1);
    auto* list = new QHBoxLayout;
    list->setSpacing(3);
    list->addWidget(LBCommands, 1);
    list->addLayout(arrows);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    for (QPushButton* button : {BtnNew, BtnEdit, BtnDelete}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(6, 10, 2, 2);
    form->setSpacing(3);
    form->addLayout(fields);
    form->addWidget(labCommands);
    form->addLayout(list, 1);
    form->addLayout(buttons);

    QWidget* order[] = {TxtName, TxtKey, LBCommands, BtnUp, BtnDown, BtnNew, BtnEdit, BtnDelete, BtnOK, BtnCancel};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    ConnectGuarded(BtnOK, &QPushButton::clicked, &TFormHotKeyDefine::BtnOKClick);
    connect(BtnCancel, &QPushButton::clicked, this, [this] { reject(); });
    ConnectGuarded(BtnNew, &QPushButton::clicked, &TFormHotKeyDefine::BtnNewClick);
    ConnectGuarded(BtnEdit, &QPushButton::clicked, &TFormHotKeyDefine::BtnEditClick);
    ConnectGuarded(BtnDelete, &QPushButton::clicked, &TFormHotKeyDefine::BtnDeleteClick);
    ConnectGuarded(BtnUp, &QToolButton::clicked, &TFormHotKeyDefine::BtnUpClick);
    ConnectGuarded(BtnDown, &QToolButton::clicked, &TFormHotKeyDefine::BtnDownClick);
    ConnectGuarded(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this), &QShortcut::activated,
                   &TFormHotKeyDefine::BtnUpClick);
    ConnectGuarded(new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this), &QShortcut::activated,
                   &TFormHotKeyDefine::BtnDownClick);
    // A double click anywhere in the list, also below its last row, is Edit.
    LBCommands->viewport()->installEventFilter(this);

    FitToLayout(true);
    FinishCreate();
}

TFormHotKeyDefine::~TFormHotKeyDefine() {
    // Hidden while it is still this dialog: the key edit's hide calls back into it, which
    // the base class's own hide would do when only a QDialog is left.
    hide();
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
    const QString text = FromCp1252(ShortCutText(HotKey->ShortCut));
    LabInfo->setText(text);
    // The key edit shows the combination too, wide enough for all of it.
    TxtKey->setText(text);
    TxtKey->setCursorPosition(0);
    TxtKey->setFixedWidth(std::max(KeyEditWidth, TxtKey->fontMetrics().horizontalAdvance(text) + 12));
}

void TFormHotKeyDefine::FormActivate() {
    ShowShortCut();
    TxtName->setText(FromCp1252(HotKey->Name));
    RefreshCommandList();
}

void TFormHotKeyDefine::RefreshCommandList() {
    // The selection stays on its command: a row number would point at another command after
    // a move or an addition.
    int row = -1;
    const THotKeyCommand* selected = nullptr;
    if (GetSelectedRow(row)) selected = HotKey->CommandAt(row);
    RefreshCommandList(selected);
}

void TFormHotKeyDefine::RefreshCommandList(const THotKeyCommand* select) {
    // In the order the commands start: that of their identifiers, the list's own order.
    LBCommands->clear();
    int row = -1;
    for (int32_t i = 0; i < HotKey->Commands->Count(); ++i) {
        const THotKeyCommand* command = HotKey->CommandAt(i);
        LBCommands->addItem(FromCp1252(command->Name));
        if (command == select) row = i;
    }
    LBCommands->setCurrentRow(row);
    if (row < 0) LBCommands->clearSelection();
}

bool TFormHotKeyDefine::GetSelectedRow(int& row) const {
    row = LBCommands->currentRow();
    if (row < 0 || row >= HotKey->Commands->Count() || !LBCommands->item(row)->isSelected()) row = -1;
    return row >= 0;
}

void TFormHotKeyDefine::SetCapturing(bool on) {
    if (Capturing == on) return;
    Capturing = on;
    if (CaptureChanged) CaptureChanged(on);
}

void TFormHotKeyDefine::TxtKeyEnter() {
    // The combination stays shown until a new one is captured.
    LabKeyPress->setText(KeyPressPrompt);
    LabUsedBy->hide();
    LabKeyPress->show();
}

void TFormHotKeyDefine::TxtKeyExit() { LabKeyPress->hide(); }

void TFormHotKeyDefine::TxtKeyKeyDown(uint16_t key, unsigned shift) {
    // A modifier on its own never becomes the shortcut; nor does a key without a code.
    if (IsIgnoredVirtualKey(key)) return;
    // Taken system-wide, a typing key alone would be lost to every program's typing: the edit
    // stays on the previous combination and says why.
    if (CheckShortCut(MakeShortCut(key, shift)) == ShortCutProblem::TypingKeyAlone) {
        LabKeyPress->setText(TypingKeyRefusedText);
        return;
    }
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
    const std::string users = UsersOf(HotKey->ShortCut);
    LabUsedBy->setText(users.empty() ? QString() : QStringLiteral("used by ") + FromCp1252(users));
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
    const THotKeyCommand* added = nullptr;
    {
        auto command = std::make_unique<THotKeyCommand>();
        TFormHotKeyCommand dialog(this);
        dialog.SetCommand(*command);
        if (dialog.exec() == mrOk) {
            added = command.get();
            HotKey->Commands->Add(std::move(command));
        }
    }
    ReturnFromCommandDialog();
    if (!added) return;
    // The new command selected, and the focus in the list: Enter must not open another dialog.
    RefreshCommandList(added);
    FocusInput(LBCommands);
}

void TFormHotKeyDefine::BtnEditClick() {
    int index = -1;
    if (!GetSelectedIndex(LBCommands, index)) return;
    THotKeyCommand& command = *HotKey->CommandAt(index);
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
    THotKeyCommand* command = HotKey->CommandAt(index);
    if (ShowEraseQuestion(EraseKind::Command, command->Name) != IDYES) return;
    // The row's own command: a list from elsewhere may give two commands one identifier.
    HotKey->Commands->Remove(command);
    RefreshCommandList(nullptr);
}

void TFormHotKeyDefine::BtnUpClick() { MoveSelectedCommand(-1); }
void TFormHotKeyDefine::BtnDownClick() { MoveSelectedCommand(+1); }

void TFormHotKeyDefine::MoveSelectedCommand(int by) {
    int index = -1;
    if (!GetSelectedIndex(LBCommands, index)) return;
    const int other = index + by;
    if (other < 0 || other >= HotKey->Commands->Count()) return;
    // The two swap identifiers, and with them their places in the list, which is the order
    // they start in; the list's other identifiers and its LastID stay.
    TIDList& commands = *HotKey->Commands;
    auto later = commands.AtDelete(std::max(index, other));
    auto earlier = commands.AtDelete(std::min(index, other));
    auto& first = CheckedCast<THotKeyCommand>(*earlier);
    auto& second = CheckedCast<THotKeyCommand>(*later);
    std::swap(first.ID, second.ID);
    const THotKeyCommand* moved = by < 0 ? &second : &first;
    commands.Add(std::move(earlier));
    commands.Add(std::move(later));
    RefreshCommandList(moved);
}

bool TFormHotKeyDefine::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LBCommands->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Guarded([this] { BtnEditClick(); });
        return true;
    }
    return TQuelmForm::eventFilter(watched, event);
}
