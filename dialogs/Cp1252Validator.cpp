#include "dialogs/Cp1252Validator.h"

#include "platform/Cp1252.h"

QValidator::State TCp1252Validator::validate(QString& input, int&) const {
    return ToCp1252Exact(input) ? Acceptable : Invalid;
}
