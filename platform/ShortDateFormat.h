#pragma once
// The user's locale's short date format (QLocale's default locale, which is the system's
// unless the program set another).
#include "platform/DateTimeEncoding.h"

#include <string>

// The date of the number in that format, as Windows-1252 text.
std::string FormatShortDate(TDateTime value);
