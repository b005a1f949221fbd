#include "platform/Cp1252.h"

// File names are UTF-8 here as on POSIX; the Win32 layer hands them to the wide functions.
std::string NativeToCp1252(const std::string& native) { return Utf8ToCp1252(native); }
