#include "ui/MessageBox.h"

#include "platform/Cp1252.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace {

struct Choice {
    QMessageBox::StandardButton Button;
    int Result;
};

std::vector<Choice> ChoicesOf(unsigned style) {
    switch (style & 0xF) {
    case MB_OKCANCEL: return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNOCANCEL: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO: return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    default: return {{QMessageBox::Ok, IDOK}};  // MB_OK and the sets this program never asks for
    }
}

QMessageBox::Icon IconOf(unsigned style) {
    switch (style & 0xF0) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Escape and the close box answer Cancel where there is one, else No, else OK.
size_t EscapeIndex(const std::vector<Choice>& choices) {
    for (int wanted : {IDCANCEL, IDNO})
        for (size_t i = 0; i < choices.size(); ++i)
            if (choices[i].Result == wanted) return i;
    return 0;
}

int QtMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    // Without a widget application there is no window to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return SystemMessageBox(text, caption, style);
    const std::vector<Choice> choices = ChoicesOf(style);
    QPointer<QWidget> previous = QApplication::activeWindow();
    // Owned by the active window for its place on screen; application-modal, so that every
    // other window of the program is disabled while the question is open. The pointer guards
    // against the owner being destroyed inside the nested loop (which destroys the box too).
    QPointer<QMessageBox> box = new QMessageBox(previous);
    box->setWindowModality(Qt::ApplicationModal);
    box->setIcon(IconOf(style));
    box->setWindowTitle(FromCp1252(caption));
    box->setTextFormat(Qt::PlainText);  // a "<" in a file name must not turn the text into markup
    box->setText(FromCp1252(text));
    std::vector<QPushButton*> buttons;
    for (const Choice& c : choices) buttons.push_back(box->addButton(c.Button));
    size_t defaultIndex = (style >> 8) & 0xF;
    if (defaultIndex >= choices.size()) defaultIndex = 0;
    box->setDefaultButton(buttons[defaultIndex]);
    const size_t escapeIndex = EscapeIndex(choices);
    box->setEscapeButton(buttons[escapeIndex]);

    box->exec();

    int result = choices[escapeIndex].Result;
    if (box) {
        QAbstractButton* clicked = box->clickedButton();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (clicked == buttons[i]) result = choices[i].Result;
        delete box;
    }
    if (previous) previous->activateWindow();
    return result;
}

}  // namespace

void InstallQtMessageBox() { InstallMessageBox(QtMessageBox); }
