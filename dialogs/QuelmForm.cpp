#include "dialogs/QuelmForm.h"

#include "messages/IntlMessages.h"
#include "messages/StandardMessages.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/IntConversion.h"
#include "platform/MessageBox.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>

namespace {

// The controls where a typed letter does something: edits, lists, drop-down lists.
bool TakesTypedText(QWidget* widget) {
    return qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
           qobject_cast<QAbstractItemView*>(widget);
}

QSize PrimaryScreenSize() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

}  // namespace

TQuelmForm::TQuelmForm(QWidget* owner, TFormPosition position) : QDialog(owner), Owner(owner), FormPosition(position) {}

TQuelmForm::~TQuelmForm() = default;

void TQuelmForm::SetupFormFrame(const QString& caption, int clientWidth, int clientHeight) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
    setFont(FormFont());
    DesignedSize = QSize(clientWidth, clientHeight);
    resize(DesignedSize);
}

QFont TQuelmForm::FormFont(double factor) {
    // Points, not pixels: the text grows with the screen's DPI and with the desktop's font.
    const double base = std::max(9.0, QApplication::font().pointSizeF());
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(base * factor);
    return font;
}

void TQuelmForm::SetMinimumButtonSize(QWidget* button, int width, int height) {
    const QSize needed = button->sizeHint();
    button->setMinimumSize(std::max(width, needed.width()), std::max(height, needed.height()));
}

void TQuelmForm::FitToLayout(bool resizable) {
    if (QLayout* own = layout()) own->activate();
    const QSize needed = minimumSizeHint().expandedTo(minimumSize());
    const QSize start = DesignedSize.expandedTo(needed);
    if (resizable) {
        // The layout keeps the minimum itself, so the form grows when a note appears in it.
        resize(start);
    } else {
        setFixedSize(start);
    }
    for (QWidget* input : findChildren<QWidget*>())
        if (TakesTypedText(input) && !input->property("TakesEveryKey").toBool()) input->installEventFilter(this);
}

bool TQuelmForm::eventFilter(QObject* watched, QEvent* event) {
    // Alt+letter that no access key took would type the letter into an edit, or pick the
    // entry of a list or a drop-down list that starts with it: it is dropped. Ctrl+Alt stays,
    // as AltGr arrives that way on Windows.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        TakesTypedText(static_cast<QWidget*>(watched))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if ((mods == Qt::AltModifier || mods == Qt::MetaModifier) && !key->text().isEmpty() &&
            key->text().at(0).isPrint())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

int TQuelmForm::ShowEraseQuestion(EraseKind kind, const std::string& name) {
    const bool german = CurrentLanguage == langGerman;
    std::string first;
    if (kind == EraseKind::HotKey)
        first = german ? Cp("Den Hotkey \"") + name + Cp("\" löschen?") : "Delete the hotkey \"" + name + "\"?";
    else
        first = german ? Cp("Den Befehl \"") + name + Cp("\" löschen?") : "Delete the command \"" + name + "\"?";
    std::string caption;
    std::string text;
    if (IntlMessages) {
        caption = IntlMessages->GetCaption(CurrentLanguage, EraseDataDef.ID);
        text = IntlMessages->GetText(CurrentLanguage, EraseDataDef.ID);
    }
    return ShowMessageBox(first + "\n" + text, caption, EraseDataDef.Flags);
}

void TQuelmForm::FinishCreate() {
    ErrorShown = false;
    ReportNumberErrors = true;
    // Only a form opened from another form is placed beside it; the application's own
    // windows (no owner) keep their place. A form with a position setting of its own is
    // placed by that when shown, so it is left unmoved here: a move now would also keep the
    // toolkit from placing a form set to the default position.
    if (!Owner || !Owner->isWindow() || FormPosition != TFormPosition::Designed) return;
    const QPoint origin = Owner->mapToGlobal(QPoint(0, 0));
    int top = origin.y() + 20;
    int left = origin.x() + 20;
    const QSize screen = PrimaryScreenSize();
    if (top + height() > screen.height() || left + width() > screen.width()) {
        top = 0;
        left = 0;
    }
    move(left, top);
}

void TQuelmForm::showEvent(QShowEvent* event) {
    // The form's own position setting applies when it is shown and wins over the placement.
    if (FormPosition == TFormPosition::ScreenCenter && !Centred && !event->spontaneous()) {
        Centred = true;
        const QSize screen = PrimaryScreenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

void TQuelmForm::reject() { done(mrCancel); }

std::string TQuelmForm::GetControlText(const QWidget* control) {
    if (!control) return {};
    if (auto* label = qobject_cast<const QLabel*>(control)) return ToCp1252(label->text());
    if (auto* edit = qobject_cast<const QLineEdit*>(control)) return ToCp1252(edit->text());
    if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return ToCp1252(memo->toPlainText());
    if (auto* memo = qobject_cast<const QTextEdit*>(control)) return ToCp1252(memo->toPlainText());
    // An editable combo box gives its edit field's text, a drop-down list its selected item's.
    if (auto* combo = qobject_cast<const QComboBox*>(control)) return ToCp1252(combo->currentText());
    if (auto* panel = qobject_cast<const QGroupBox*>(control)) return ToCp1252(panel->title());
    return {};
}

void TQuelmForm::FocusInput(QWidget* control) {
    if (!control || control->focusPolicy() == Qt::NoFocus || !control->isEnabled()) return;
    if (!control->isVisibleTo(control->window())) return;
    control->setFocus(Qt::OtherFocusReason);
}

void TQuelmForm::GetRequiredText(QWidget* control, std::string& text) {
    text = GetControlText(control);
    if (text.empty() && !ErrorShown) {
        ShowIntlMessage(TextEmptyDef);
        ErrorShown = true;
        FocusInput(control);
    }
}

bool TQuelmForm::GetIntegerValue(QWidget* control, int32_t& value) {
    try {
        value = StrToInt(GetControlText(control));
        return true;
    } catch (const EConvertError&) {
        value = 0;
    }
    if (!ErrorShown && ReportNumberErrors) {
        ShowIntlMessage(SyntaxErrorDef);
        ErrorShown = true;
        FocusInput(control);
    }
    return false;
}

bool TQuelmForm::GetSelectedIndex(QWidget* control, int& index) {
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        // The current row counts only while it is selected (Ctrl+click can deselect it).
        QListWidgetItem* item = list->currentItem();
        index = item && item->isSelected() ? list->currentRow() : -1;
    } else if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        const QModelIndex current = view->currentIndex();
        index = current.isValid() && view->selectionModel()->isSelected(current) ? current.row() : -1;
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        index = combo->currentIndex();
    }
    if (index == -1) ShowIntlMessage(NoItemSelectedDef);
    return index != -1;
}
