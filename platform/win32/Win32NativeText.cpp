#include "platform/Cp1252.h"

// The ANSI file functions take and give Windows-1252 bytes already.
std::string NativeToCp1252(const std::string& native) { return native; }
