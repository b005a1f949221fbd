#pragma once
// The common base of the program's windows: placement next to the opening window, the
// input checks that report bad input through the standard messages, and the flag through
// which an OK handler decides whether its dialog may close.
#include <QDialog>
#include <QFont>

#include "ui/ErrorBox.h"

#include <cstdint>
#include <string>

// Modal results, as the opener reads them from exec().
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

// Where a form goes when it is shown.
enum class TFormPosition {
    Designed,      // keeps the place the constructor gave it (the placement next to the owner)
    ScreenCenter,  // centred on the primary screen when first shown
    Default,       // where the toolkit puts a new window
};

class TQuelmForm : public QDialog {
    Q_OBJECT
public:
    // owner: the opening form, or null for the application (no placement then).
    explicit TQuelmForm(QWidget* owner = nullptr, TFormPosition position = TFormPosition::Designed);
    ~TQuelmForm() override;

    // The text a control shows (Windows-1252): label, single-line edit, multi-line edit,
    // combo box, group box (panel); empty for any other kind.
    static std::string GetControlText(const QWidget* control);
    // text := the control's text. An empty text is reported once per confirmation
    // (TextEmptyDef) and the control receives the focus.
    void GetRequiredText(QWidget* control, std::string& text);
    // Gives the focus to a control that can take it; any other control is left alone.
    static void FocusInput(QWidget* control);
    // value := the control's text by the platform's integer conversion (blanks, an optional
    // sign, decimal digits, 32 bits), true. Otherwise value := 0, false, and, once per
    // confirmation while ReportNumberErrors is set, SyntaxErrorDef and the focus.
    bool GetIntegerValue(QWidget* control, int32_t& value);
    // List box or combo box: index := its selected row (-1 when none), with NoItemSelectedDef
    // every time nothing is selected. Other controls leave index as passed in.
    // Neither reads nor changes ErrorShown, and leaves the focus alone.
    bool GetSelectedIndex(QWidget* control, int& index);

    TFormPosition Position() const { return FormPosition; }

    bool ErrorShown = false;
    bool ReportNumberErrors = true;

    // Escape and the close box end a form with mrCancel.
    void reject() override;

    // What a delete question is about.
    enum class EraseKind { HotKey, Command };
    // The catalogue's EraseDataDef with a first line that names what goes ("Delete the
    // hotkey "Term normal"?"); name is Windows-1252. Returns the pressed button.
    static int ShowEraseQuestion(EraseKind kind, const std::string& name);
    // At least width x height pixels (the designed size), and never less than its text needs.
    static void SetMinimumButtonSize(QWidget* button, int width, int height);
    // The font every form uses: Arial at 9 points (12 pixels at 96 DPI), or larger when the
    // desktop's font is; the factor scales the forms' other sizes with it.
    static QFont FormFont(double factor = 1.0);

protected:
    // Connects signal of sender to the form's handler, run inside the error-box guard.
    template <class Sender, class Signal, class Form>
    void ConnectGuarded(Sender* sender, Signal signal, void (Form::*handler)(),
                        Qt::ConnectionType type = Qt::AutoConnection) {
        connect(
            sender, signal, this, [this, handler] { Guarded([&] { (static_cast<Form*>(this)->*handler)(); }); }, type);
    }

    // Called by each derived constructor once its controls exist: sets the fields to their
    // initial values and places the form 20 pixels right of and below the owner's client
    // origin (at the screen's top-left corner when it would reach past the bottom or right).
    void FinishCreate();
    // The form's caption, font (FormFont), dialog border with a close box only, and the
    // client size it starts with once its layout is set (FitToLayout).
    void SetupFormFrame(const QString& caption, int clientWidth, int clientHeight);
    // After the layout is set: the designed size, or larger where the text needs more room.
    // A resizable form may grow; a fixed one keeps that size. Also keeps Alt+letter presses
    // that work no access key from typing into the form's edits.
    void FitToLayout(bool resizable);

    // A form whose place was restored is not centred when first shown.
    void SkipCentring() { Centred = true; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Owner;
    TFormPosition FormPosition;
    QSize DesignedSize;
    bool Centred = false;
};
