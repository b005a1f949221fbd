// Message box, error box: what the user sees and what each key answers.
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/MessageBox.h"
#include "ui/ErrorBox.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "tests/ui/Modal.h"

#include <stdexcept>

namespace {

// What the hook was given in the last call, and how many calls there were.
struct Recorded {
    std::string Text, Caption;
    unsigned Style = 0;
    int Calls = 0;
};

// Lets a test replace the message box by a recorder, or leave the hook empty and drive the real
// one. The hook and the title are global, so both are reset after each test.
class PlatBoxes : public ::testing::Test {
protected:
    void TearDown() override {
        // The hook made by Record points to this fixture, so it has to be gone before the fixture
        // is.
        SetMessageBoxHook({});
        SetApplicationTitle("Zabro");
    }
    void Record(int answer = IDOK) {
        SetMessageBoxHook([this, answer](const std::string& text, const std::string& caption, unsigned style) {
            // The new record is built in full before it replaces the old one, so the count goes on
            // from the previous value.
            Seen = {text, caption, style, Seen.Calls + 1};
            return answer;
        });
    }
    Recorded Seen;
};

}  // namespace

TEST_F(PlatBoxes, HookAnswersInPlaceOfTheBox) {
    Record(IDNO);
    // The answer is No, which is not the default button of this style, so it can only come from
    // the hook.
    EXPECT_EQ(ShowMessageBox("Text", "Caption", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(Seen.Text, "Text");
    EXPECT_EQ(Seen.Caption, "Caption");
    EXPECT_EQ(Seen.Style, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(PlatBoxes, RealBoxAnswersEnterWithTheDefaultButtonAndEscapeWithCancelOrNo) {
    struct Case {
        unsigned style;
        int key;
        int expected;
    };
    // Without a default flag Enter takes the first button. Escape takes Cancel where there is one,
    // else No, and with a single OK button it gives OK.
    const Case cases[] = {
        {MB_OK, Qt::Key_Return, IDOK},
        {MB_OK, Qt::Key_Escape, IDOK},
        {MB_OK | MB_DEFBUTTON3, Qt::Key_Return, IDOK},  // no third button: the first
        {MB_OKCANCEL, Qt::Key_Return, IDOK},
        {MB_OKCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDCANCEL},
        {MB_YESNOCANCEL, Qt::Key_Return, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Return, IDCANCEL},
        {MB_YESNOCANCEL, Qt::Key_Escape, IDCANCEL},
        {MB_YESNO, Qt::Key_Return, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, Qt::Key_Return, IDNO},
        {MB_YESNO, Qt::Key_Escape, IDNO},
    };
    for (const Case& c : cases) {
        // Set up before the call, because ShowMessageBox returns only when the box is closed, here
        // by the key.
        WhenModalOpens([key = c.key](QWidget* box) { QTest::keyClick(box, Qt::Key(key)); });
        EXPECT_EQ(ShowMessageBox("t", "c", c.style), c.expected) << "style " << c.style << " key " << c.key;
    }
}

TEST_F(PlatBoxes, RealBoxShowsCaptionTextIconAndButtonsOfTheStyle) {
    struct Case {
        unsigned style;
        QMessageBox::Icon icon;
        int buttons;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONSTOP, QMessageBox::Critical, 1},
        {MB_OKCANCEL | MB_ICONINFORMATION, QMessageBox::Information, 2},
        {MB_YESNOCANCEL | MB_ICONQUESTION, QMessageBox::Question, 3},
        {MB_YESNO | MB_ICONEXCLAMATION, QMessageBox::Warning, 2},
    };
    for (const Case& c : cases) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        bool modal = false;
        WhenModalOpens([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = static_cast<int>(box->buttons().size());
            // Holds two conditions in one flag: the box is modal, and its text is plain, so that
            // "<b>" in a file name is shown and not read as markup.
            modal = box->isModal() && box->textFormat() == Qt::PlainText;
            // Each of the four styles has a button for Escape, so this closes the box whichever
            // buttons it has.
            box->escapeButton()->click();
        });
        // Windows-1252 in, Unicode on screen; markup characters stay text.
        ShowMessageBox("Datei <b>\xE4</b> l\xF6schen?", "Daten l\xF6schen", c.style);
        EXPECT_EQ(title, QString::fromUtf8("Daten löschen"));
        EXPECT_EQ(text, QString::fromUtf8("Datei <b>ä</b> löschen?"));
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(modal);
    }
}

TEST_F(PlatBoxes, ErrorBoxShowsTheMessageWithAFullStopUnderTheTitle) {
    Record();
    struct Case {
        // Each function throws in its own way: through the program's helpers, as its own
        // exception, as a standard one, and as an int, which carries no text and gets a general
        // message.
        std::function<void()> raise;
        std::string text;
    };
    const Case cases[] = {
        {[] { RaiseFCreateError("/ro/KeyList.ZBR"); }, "Kann Datei /ro/KeyList.ZBR nicht erstellen."},
        {[] { throw Exception(Cp("Ungültige Typumwandlung")); }, "Ung\xFCltige Typumwandlung."},
        {[] { RaiseClassNotFound(999); }, "Klasse 999 nicht gefunden."},  // no second full stop
        {[] { throw std::runtime_error("plain"); }, "plain."},
        {[] { throw 42; }, "Unbekannter Fehler."},
    };
    SetApplicationTitle("Zabro Test");
    for (const Case& c : cases) {
        // Sets the count back to 0, so that one call is expected for each case and not a running
        // total.
        Seen = {};
        // False tells the caller that the action failed. The exception itself does not get out.
        EXPECT_FALSE(RunGuarded(c.raise));
        EXPECT_EQ(Seen.Calls, 1);
        EXPECT_EQ(Seen.Text, c.text);
        EXPECT_EQ(Seen.Caption, "Zabro Test");
        EXPECT_EQ(Seen.Style, MB_OK | MB_ICONSTOP);
    }
}

TEST_F(PlatBoxes, GuardedRunsTheHandlerAndShowsNothingWhenItSucceeds) {
    Record();
    // The title another test may have set is gone again, as TearDown puts this one back.
    EXPECT_EQ(ApplicationTitle(), "Zabro");
    int ran = 0;
    EXPECT_TRUE(Guarded([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    // The recorder was in place, so a box shown without need would have been counted.
    EXPECT_EQ(Seen.Calls, 0);
}
