#include "platform/UserIdentity.h"

#include <windows.h>

std::string CurrentUserKey() {
    wchar_t name[256];
    const DWORD length = GetEnvironmentVariableW(L"USERNAME", name, DWORD(std::size(name)));
    if (length == 0 || length >= std::size(name)) return {};
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, int(length), nullptr, 0, nullptr, nullptr);
    std::string text(size_t(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, name, int(length), text.data(), bytes, nullptr, nullptr);
    return text;
}
