#include "platform/KeyNames.h"

#include "platform/win32/Win32Calls.h"

std::string KeyboardLayoutKeyName(unsigned vk) { return vk == 0 || vk > 255 ? std::string() : win32::KeyName(vk); }

const char* SuperKeyPrefix() { return "Win+"; }
