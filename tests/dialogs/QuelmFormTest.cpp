/*
 * Checks the input helpers that a form's confirmation code calls, and where forms appear on the
 * screen. A small form with real Qt controls is filled in, the helpers are called on it, and the
 * tests look at the returned value, the message boxes gathered in Boxes, the form's ErrorShown
 * flag and the focus widget. ErrorShown ties consecutive calls together: the text and number
 * helpers stay silent once it is set, so a test clears it to begin another confirmation.
 */
#include "DialogTestSupport.h"

#include "dialogs/FormHotKeyCommand.h"
#include "dialogs/FormHotKeyDefine.h"
#include "dialogs/QuelmForm.h"
#include "platform/Cp1252.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace {

// A form that keeps its designed position, with two edits, a list and a label.
class TTestForm : public TQuelmForm {
public:
    // The frame is set up before the controls and FinishCreate comes last, when they exist. An
    // owner's placement is already visible in pos() after this constructor, without a show. The
    // size of 200 by 150 matters to the placement test, whose owner positions are chosen around
    // it.
    explicit TTestForm(QWidget* owner = nullptr) : TQuelmForm(owner, TFormPosition::Designed) {
        SetupFormFrame(QStringLiteral("test"), 200, 150);
        First = new QLineEdit(this);
        First->setGeometry(10, 10, 100, 23);
        Second = new QLineEdit(this);
        Second->setGeometry(10, 40, 100, 23);
        List = new QListWidget(this);
        List->setGeometry(10, 70, 100, 60);
        List->addItems({QStringLiteral("a"), QStringLiteral("b")});
        Label = new QLabel(QStringLiteral("label"), this);
        Label->setGeometry(120, 10, 60, 15);
        FinishCreate();
    }
    // Children of the form, which deletes them through Qt's parent ownership; the pointers are
    // valid only while the form lives.
    QLineEdit* First;
    QLineEdit* Second;
    QListWidget* List;
    QLabel* Label;
};

using QuelmFormTest = DialogTest;

TEST_F(QuelmFormTest, RequiredTextReportsOnlyTheFirstEmptyFieldOfAConfirmation) {
    TTestForm form;
    // QApplication::focusWidget() needs an active window, so the form is shown and activated
    // before any focus is checked.
    ShowActive(form);
    form.Label->setFocus();  // a label cannot take the focus: it stays where it was
    // The strings start as "old" to prove that an empty field still overwrites the caller's value,
    // both when it is reported and when it is passed over in silence.
    std::string first = "old", second = "old";
    form.GetRequiredText(form.First, first);
    form.GetRequiredText(form.Second, second);
    EXPECT_EQ(first, "");
    EXPECT_EQ(second, "");
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "input error");
    EXPECT_EQ(Boxes[0].Text, "The text field cannot be empty");
    EXPECT_EQ(Boxes[0].Style, 0x30u);
    EXPECT_TRUE(form.ErrorShown);
    // The first failure moved the focus to its field; the second call found ErrorShown set, so it
    // neither opened a box nor moved the focus on.
    EXPECT_EQ(QApplication::focusWidget(), form.First);

    // The next confirmation reports again; a blank is not empty.
    form.ErrorShown = false;
    form.First->setText(QStringLiteral(" "));
    form.GetRequiredText(form.First, first);
    form.GetRequiredText(form.Second, second);
    EXPECT_EQ(first, " ");
    EXPECT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(QApplication::focusWidget(), form.Second);
}

TEST_F(QuelmFormTest, FocusInputLeavesControlsThatCannotTakeTheFocusAlone) {
    TTestForm form;
    ShowActive(form);
    form.Second->setFocus();
    TQuelmForm::FocusInput(form.Label);
    EXPECT_EQ(QApplication::focusWidget(), form.Second);
    // A disabled edit is refused just like a label, although it could otherwise take the focus;
    // the enabled list below shows that the call does move it.
    form.First->setEnabled(false);
    TQuelmForm::FocusInput(form.First);
    EXPECT_EQ(QApplication::focusWidget(), form.Second);
    TQuelmForm::FocusInput(form.List);
    EXPECT_EQ(QApplication::focusWidget(), form.List);
}

TEST_F(QuelmFormTest, SelectedIndexReportsEveryTimeAndLeavesFlagAndFocusAlone) {
    TTestForm form;
    ShowActive(form);
    form.Second->setFocus();
    // Starts at 5 so that the -1 must have been written by the call, not left over.
    int index = 5;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(form.GetSelectedIndex(form.List, index));
        EXPECT_EQ(index, -1);
    }
    // Unlike the text and number helpers, this one ignores ErrorShown: three boxes from the loop
    // and one from here make the four expected captions.
    form.ErrorShown = true;
    EXPECT_FALSE(form.GetSelectedIndex(form.List, index));
    EXPECT_EQ(Captions(), std::vector<std::string>(4, "No item selected"));
    EXPECT_TRUE(form.ErrorShown);
    EXPECT_EQ(QApplication::focusWidget(), form.Second);

    form.List->setCurrentRow(1);
    EXPECT_TRUE(form.GetSelectedIndex(form.List, index));
    EXPECT_EQ(index, 1);

    QComboBox combo;
    combo.addItems({QStringLiteral("x"), QStringLiteral("y")});
    combo.setCurrentIndex(1);
    EXPECT_TRUE(form.GetSelectedIndex(&combo, index));
    EXPECT_EQ(index, 1);

    // Another kind of control: the index stays as passed in.
    index = 3;
    EXPECT_TRUE(form.GetSelectedIndex(form.First, index));
    EXPECT_EQ(index, 3);
    // Still four: none of the successful calls opened a box.
    EXPECT_EQ(Boxes.size(), 4u);
}

TEST_F(QuelmFormTest, IntegerValue) {
    struct Case {
        const char* Text;
        bool Ok;
        int32_t Value;
    };
    // The limits are exact: -2147483648 is accepted, while 2147483648, one above the largest
    // int32_t, is refused instead of wrapping round. Trailing letters, inner blanks and a lone
    // sign are errors too.
    const Case cases[] = {
        {"12", true, 12}, {"-2147483648", true, INT32_MIN}, {"+7", true, 7},   {"12a", false, 0},
        {"", false, 0},   {"2147483648", false, 0},         {"1 2", false, 0}, {"-", false, 0},
    };
    for (const Case& c : cases) {
        // A new form for each text, since ErrorShown left set by one bad number would silence the
        // next.
        TTestForm form;
        form.First->setText(QString::fromLatin1(c.Text));
        // 99 is no expected result, so a refused text must have set the value to 0.
        int32_t value = 99;
        Boxes.clear();
        EXPECT_EQ(form.GetIntegerValue(form.First, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(Boxes.size(), c.Ok ? 0u : 1u) << c.Text;
        EXPECT_EQ(form.ErrorShown, !c.Ok) << c.Text;
        if (!c.Ok) {
            EXPECT_EQ(Boxes[0].Caption, "Syntax error");
        }
    }
    // Not reported while ReportNumberErrors is off, or once an error has been shown.
    TTestForm form;
    form.First->setText(QStringLiteral("x"));
    int32_t value = 1;
    Boxes.clear();
    form.ReportNumberErrors = false;
    // With reporting off the call still returns false, but ErrorShown stays clear, so a later
    // error of the same confirmation could still be reported.
    EXPECT_FALSE(form.GetIntegerValue(form.First, value));
    EXPECT_FALSE(form.ErrorShown);
    form.ReportNumberErrors = true;
    form.ErrorShown = true;
    EXPECT_FALSE(form.GetIntegerValue(form.First, value));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(QuelmFormTest, ControlTextByKind) {
    QLabel label(QStringLiteral("Na&me:"));
    QLineEdit edit(QString::fromUtf8("Gr\u00fc\u00dfe"));
    QPlainTextEdit memo(QStringLiteral("one\ntwo"));
    QComboBox dropDown;
    dropDown.addItems({QStringLiteral("a"), QStringLiteral("b")});
    dropDown.setCurrentIndex(1);
    QComboBox noSelection;
    noSelection.addItem(QStringLiteral("a"));
    // Qt selects the first item added to an empty combo box, so the selection has to be removed
    // explicitly.
    noSelection.setCurrentIndex(-1);
    QComboBox editable;
    editable.setEditable(true);
    editable.setEditText(QStringLiteral("typed"));
    QGroupBox panel(QStringLiteral("panel"));
    QPushButton button(QStringLiteral("button"));
    EXPECT_EQ(TQuelmForm::GetControlText(&label), "Na&me:");
    EXPECT_EQ(TQuelmForm::GetControlText(&edit), Cp("Grüße"));
    EXPECT_EQ(TQuelmForm::GetControlText(&memo), "one\ntwo");
    EXPECT_EQ(TQuelmForm::GetControlText(&dropDown), "b");
    EXPECT_EQ(TQuelmForm::GetControlText(&noSelection), "");
    EXPECT_EQ(TQuelmForm::GetControlText(&editable), "typed");
    EXPECT_EQ(TQuelmForm::GetControlText(&panel), "panel");
    // A button is not among the kinds whose text is read: its caption is not returned. Null is
    // accepted as well and gives the same result.
    EXPECT_EQ(TQuelmForm::GetControlText(&button), "");
    EXPECT_EQ(TQuelmForm::GetControlText(nullptr), "");
}

TEST_F(QuelmFormTest, PlacedBesideTheOwnerUnlessThatReachesPastTheScreen) {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    struct Case {
        QPoint OwnerAt;
        bool Fits;
    };
    // On a 1920 by 1080 screen the third owner is at x 1770, so the form would start at 1790 and
    // end at 1990, past the edge. The fourth is at y 980, giving 1000 to 1150. The second gives
    // (-130, -80) and is kept.
    const Case cases[] = {
        {QPoint(100, 80), true},
        {QPoint(-150, -100), true},  // only the bottom and right edges are tested
        {QPoint(screen.width() - 150, 50), false},
        {QPoint(50, screen.height() - 100), false},
    };
    for (const Case& c : cases) {
        QWidget owner;
        owner.setGeometry(QRect(c.OwnerAt, QSize(100, 100)));
        const QPoint origin = owner.mapToGlobal(QPoint(0, 0));
        // Declared after its owner and so destroyed first; a Qt parent destroyed earlier would try
        // to delete a child that lives on the stack.
        TTestForm form(&owner);
        // A form that does not fit is not shifted until it does: it stays at (0, 0).
        EXPECT_EQ(form.pos(), c.Fits ? origin + QPoint(20, 20) : QPoint(0, 0)) << c.OwnerAt.x() << "," << c.OwnerAt.y();
    }
    // Without an owning form nothing is placed, nor is a form placed by its own setting.
    TTestForm alone;
    EXPECT_EQ(alone.pos(), QPoint(0, 0));
    // Position (0, 0) alone could also be the result of a move; Qt sets WA_Moved on an explicit
    // move, so its absence shows that none took place.
    EXPECT_FALSE(alone.testAttribute(Qt::WA_Moved));
    QWidget owner;
    owner.setGeometry(100, 100, 100, 100);
    TFormHotKeyCommand command(&owner);
    EXPECT_FALSE(command.testAttribute(Qt::WA_Moved));

    // A centred form is centred when shown, whatever its owner.
    TFormHotKeyDefine define(&owner);
    define.show();
    // Integer division rounds down: on a 1920 by 1080 screen the 421 by 249 form lands at (749,
    // 415).
    EXPECT_EQ(define.pos(), QPoint((screen.width() - 421) / 2, (screen.height() - 249) / 2));
}

}  // namespace
