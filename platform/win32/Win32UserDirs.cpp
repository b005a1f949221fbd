#include <windows.h>

#include <string>

#include "platform/UserDirs.h"

std::string_view PathSeparators() { return "\\/:"; }
char PreferredPathSeparator() { return '\\'; }

// Access rights on Windows are lists that no attribute shows: a file created and removed
// again is the answer a save would get.
bool IsWritableDirectory(const std::string& directory) {
    const DWORD attributes = GetFileAttributesA(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    std::string base = directory;
    if (base.empty() || PathSeparators().find(base.back()) == std::string_view::npos) base += '\\';
    base += "zabro-" + std::to_string(GetCurrentProcessId()) + "-";
    // A name that happens to be taken says nothing: the next one is tried.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::string probe = base + std::to_string(attempt) + ".probe";
        HANDLE file = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

std::string UserConfigDirectory() {
    // The process's own environment block, which SetEnvironmentVariable changes and the C
    // runtime's copy may not show.
    char buffer[32768];
    const DWORD n = GetEnvironmentVariableA("APPDATA", buffer, sizeof buffer);
    if (n == 0 || n >= sizeof buffer) return std::string();
    std::string base(buffer, n);
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    return base + "zabro";
}

// A directory in the user's profile inherits its access list, which is the user's own.
bool CreatePrivateDirectory(const std::string& directory) {
    return CreateDirectoryA(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// The program's folder is the portable copy, with its hotkeys beside zabro.exe.
bool DefaultFileBesideAnyProgram() { return true; }
