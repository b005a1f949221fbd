#pragma once
// The texts of the dialogs are stored as Windows-1252 bytes. An edit keeps what that code page
// can hold and drops the rest, rather than refuse a whole paste or let a character turn into
// '?' unnoticed; what was dropped is told to Dropped, so the dialog can say so.
#include <QLabel>
#include <QValidator>

#include <functional>

class QLineEdit;

class TCp1252Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

    // The characters that were dropped, once each, in the order met.
    std::function<void(const QString& dropped)> Dropped;
};

// The characters of text that Windows-1252 cannot hold, once each, in the order met.
QString UnstorableCharacters(const QString& text);
// "Zabro's files hold Western European characters only (Windows-1252): 编 cannot be stored".
QString UnstorableText(const QString& dropped);

// Gives edit the validator and shows in note (hidden until then) every character it dropped;
// several edits may share one note.
void WatchCp1252(QLineEdit* edit, QLabel* note);
