#pragma once
// The texts of the dialogs are stored as Windows-1252 bytes: an edit refuses a character
// that code page cannot hold, rather than let it turn into '?' unnoticed.
#include <QValidator>

class TCp1252Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
