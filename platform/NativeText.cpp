#include "platform/Cp1252.h"

// File names on POSIX are UTF-8.
std::string NativeToCp1252(const std::string& native) { return Utf8ToCp1252(native); }
