#pragma once
// A date filled into a Windows date picture: d dd ddd dddd, M MM MMM MMMM, y yy yyyy, 'quoted
// text' ('' is a quote), g (the era, left out); any other character stands for itself. The
// names are the user's locale's.
#include "platform/DateTimeEncoding.h"

#include <string>

std::string FormatDatePicture(const std::string& picture, TDateTime value);
