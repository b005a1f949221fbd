#include <windows.h>

#include <string>

#include "platform/UserDirs.h"
#include "platform/win32/Win32Calls.h"

std::string_view PathSeparators() { return "\\/:"; }
char PreferredPathSeparator() { return '\\'; }

// Access rights on Windows are lists that no attribute shows: a file created and removed
// again is the answer a save would get.
bool IsWritableDirectory(const std::string& directory) {
    std::wstring base = win32::WideFromUtf8(directory);
    const DWORD attributes = base.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(base.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    if (base.back() != L'\\' && base.back() != L'/' && base.back() != L':') base += L'\\';
    base += L"zabro-" + std::to_wstring(GetCurrentProcessId()) + L"-";
    // A name that happens to be taken says nothing: the next one is tried.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const std::wstring probe = base + std::to_wstring(attempt) + L".probe";
        HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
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
    std::string base = win32::EnvironmentVariable(L"APPDATA");
    if (base.empty()) return std::string();
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    return base + "zabro";
}

// A directory in the user's profile inherits its access list, which is the user's own.
bool CreatePrivateDirectory(const std::string& directory) {
    const std::wstring name = win32::WideFromUtf8(directory);
    return !name.empty() && (CreateDirectoryW(name.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
}

// The program's folder is the portable copy, with its hotkeys beside zabro.exe.
bool DefaultFileBesideAnyProgram() { return true; }

std::string UserStateDirectory() {
    std::string base = win32::EnvironmentVariable(L"LOCALAPPDATA");
    if (base.empty()) return std::string();
    while (base.size() > 3 && (base.back() == '\\' || base.back() == '/')) base.pop_back();
    if (base.back() != '\\' && base.back() != '/') base += '\\';
    return base + "zabro";
}

// A folder in the user's profile inherits the profile's access list, which is the user's own;
// a reparse point (a link) is never taken for the folder.
bool MakePrivateDirectory(const std::string& directory) {
    std::wstring target = win32::WideFromUtf8(directory);
    while (target.size() > 3 && (target.back() == L'\\' || target.back() == L'/')) target.pop_back();
    if (target.empty()) return false;
    for (std::wstring::size_type sep = target.find_first_of(L"\\/", 3); sep != std::wstring::npos;
         sep = target.find_first_of(L"\\/", sep + 1)) {
        const std::wstring level = target.substr(0, sep);
        if (!CreateDirectoryW(level.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    }
    if (!CreateDirectoryW(target.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The lock beside the user's state; the socket is a named pipe that Qt restricts to the user.
std::string PrivateRuntimeDirectory(std::string& problem) {
    problem.clear();
    const std::string state = UserStateDirectory();
    if (state.empty() || !MakePrivateDirectory(state)) {
        problem = "no private folder for the lock file";
        return std::string();
    }
    return state;
}

// Nobody else writes in the user's profile.
bool RemoveForeignEntry(const std::string&) { return true; }
