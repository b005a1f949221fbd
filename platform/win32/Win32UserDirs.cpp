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

namespace {
// A wide name as the native (ANSI) string the file functions take; empty when the code page
// cannot spell it, for a name spelt wrongly would be another folder.
std::string NativeOfWide(const std::wstring& wide) {
    if (wide.empty()) return std::string();
    BOOL lossy = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()),
                                      nullptr, 0, nullptr, &lossy);
    if (n <= 0 || lossy) return std::string();
    std::string native(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), static_cast<int>(wide.size()), native.data(), n,
                        nullptr, &lossy);
    return lossy ? std::string() : native;
}

std::wstring WideOfNative(const std::string& native) {
    if (native.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, native.c_str(), static_cast<int>(native.size()), nullptr, 0);
    if (n <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, native.c_str(), static_cast<int>(native.size()), wide.data(), n);
    return wide;
}
}  // namespace

std::string UserStateDirectory() {
    wchar_t buffer[32768];
    const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, sizeof buffer / sizeof buffer[0]);
    if (n == 0 || n >= sizeof buffer / sizeof buffer[0]) return std::string();
    std::wstring base(buffer, n);
    while (base.size() > 3 && (base.back() == L'\\' || base.back() == L'/')) base.pop_back();
    if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
    return NativeOfWide(base + L"zabro");
}

// A folder in the user's profile inherits the profile's access list, which is the user's own;
// a reparse point (a link) is never taken for the folder.
bool MakePrivateDirectory(const std::string& directory) {
    std::wstring target = WideOfNative(directory);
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
