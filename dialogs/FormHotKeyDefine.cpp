#include "dialogs/FormHotKeyDefine.h"

#include "dialogs/Cp1252Validator.h"
#include "dialogs/FormHotKeyCommand.h"
#include "hotkeys/HotKeys.h"
#include "hotkeys/ShortCut.h"
#include "messages/IntlMessages.h"
#include "messages/StandardMessages.h"
#include "persist/Reference.h"
#include "platform/Cp1252.h"
#include "ui/ErrorBox.h"
#include "platform/Exception.h"
#include "platform/KeyCodes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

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

constexpr Qt::KeyboardModifiers ShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Keys the dialog itself handles before the key edit may capture them: Tab and Shift+Tab
// move the focus; Enter and Escape without Shift, Ctrl or Alt work OK and Cancel.
bool IsDialogKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods = event.modifiers();
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return !(mods & (Qt::ControlModifier | Qt::AltModifier));
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return !(mods & ShiftCtrlAlt);
    default:
        return false;
    }
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers mods) {
    TShiftState shift = 0;
    if (mods & Qt::ShiftModifier) shift |= ssShift;
    if (mods & Qt::ControlModifier) shift |= ssCtrl;
    if (mods & Qt::AltModifier) shift |= ssAlt;
    return shift;
}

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
    if (event->type() == QEvent::KeyPress) {
        const unsigned code = VirtualKeyFromKeyEvent(*key);
        const TShiftState shift = ShiftStateOf(key->modifiers());
        Guarded([this, code, shift] { Form->TxtKeyKeyDown(static_cast<uint16_t>(code > 0xFFFF ? 0xFFFF : code), shift); });
    }
    return true;
}

void TKeyEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!IsWindowFocusChange(event->reason())) Guarded([this] { Form->TxtKeyEnter(); });
}

void TKeyEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!IsWindowFocusChange(event->reason())) Guarded([this] { Form->TxtKeyExit(); });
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
    ConnectGuarded(LBCommands, &QListWidget::itemDoubleClicked, &TFormHotKeyDefine::BtnEditClick);

    FinishCreate();
}

TFormHotKeyDefine::~TFormHotKeyDefine() = default;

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
    CommandRefs->ReCreateFromList(*HotKey->Commands);
    CommandRefs->FillListBox(LBCommands);
}

void TFormHotKeyDefine::TxtKeyEnter() {
    TxtKey->clear();
    LabKeyPress->show();
}

void TFormHotKeyDefine::TxtKeyExit() { LabKeyPress->hide(); }

void TFormHotKeyDefine::TxtKeyKeyDown(uint16_t key, unsigned shift) {
    // A modifier on its own never becomes the shortcut; nor does a key without a code.
    if (key == 0 || key == 9 || key == 16 || key == 17 || key == 18) return;
    HotKey->ShortCut = MakeShortCut(key, shift);
    ShowShortCut();
    FocusInput(LBCommands);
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
    {
        auto command = std::make_unique<THotKeyCommand>();
        TFormHotKeyCommand dialog(this);
        dialog.SetCommand(*command);
        if (dialog.exec() == mrOk) {
            HotKey->Commands->Add(std::move(command));
            RefreshCommandList();
        }
    }
    ReturnFromCommandDialog();
}

void TFormHotKeyDefine::BtnEditClick() {
    int index = -1;
    if (!GetSelectedIndex(LBCommands, index)) return;
    auto& command = CheckedCast<THotKeyCommand>(*CommandRefs->ObjectAt(index));
    {
        TFormHotKeyCommand dialog(this);
        dialog.SetCommand(command);
        if (dialog.exec() == mrOk) RefreshCommandList();
    }
    ReturnFromCommandDialog();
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
    if (ShowIntlMessage(EraseDataDef) != IDYES) return;
    HotKey->Commands->FreeByID(CommandRefs->GetSelectedID(LBCommands));
    RefreshCommandList();
}
