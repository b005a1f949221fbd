#include "platform/win32/Win32Calls.h"
#include "platform/Log.h"

#include "platform/Cp1252.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, whose declarations it needs.
#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <exception>

namespace win32 {

namespace {

// Not in the headers of every toolchain; Windows 7 and later know it.
constexpr UINT ModNoRepeat = 0x4000;
const char* const HotKeyWindowClass = "ZabroHotKeyWindow";

struct WindowTarget {
    HotKeyHandler Handler;
    void* Context;
};

LRESULT CALLBACK HotKeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_HOTKEY) {
        auto* target = reinterpret_cast<WindowTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // An exception must not unwind through the system's frames of the message dispatch.
        try {
            if (target) target->Handler(target->Context, static_cast<int>(wParam));
        } catch (const std::exception& e) {
            LogLine({"Zabro: a hotkey press failed: ", e.what()});
        } catch (...) {
            LogLine("Zabro: a hotkey press failed");
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = HotKeyWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = HotKeyWindowClass;
        return RegisterClassExA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// Keys whose scan code has the extended bit; without it the layout names the keypad key
// that shares the scan code ("Num 7" for Home).
bool IsExtendedKey(unsigned vk) {
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_INSERT:
    case VK_DELETE:
    case VK_DIVIDE:
    case VK_NUMLOCK:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_APPS:
    case VK_SNAPSHOT: return true;
    default: return false;
    }
}

}  // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8FromWide(const wchar_t* wide, size_t length) {
    if (length == 0) return {};
    const int n = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, static_cast<int>(length), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0) return {};
    std::string utf8(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, static_cast<int>(length), utf8.data(), n, nullptr,
                        nullptr);
    return utf8;
}

std::string Utf8FromWide(const std::wstring& wide) { return Utf8FromWide(wide.data(), wide.size()); }

// Through the program's own table, so every byte has its character whatever the system's code
// pages are.
std::wstring WideFromCp1252(const std::string& cp1252) { return WideFromUtf8(Cp1252ToUtf8(cp1252)); }

std::string EnvironmentVariable(const wchar_t* name) {
    std::vector<wchar_t> buffer(256);
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return Utf8FromWide(buffer.data(), n);
        buffer.resize(n + 1);
    }
}

void* CreateHotKeyWindow(HotKeyHandler handler, void* context) {
    if (!RegisterWindowClass()) return nullptr;
    HWND window = CreateWindowExA(0, HotKeyWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return nullptr;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new WindowTarget{handler, context}));
    return window;
}

void DestroyHotKeyWindow(void* window) {
    if (!window) return;
    HWND hwnd = static_cast<HWND>(window);
    auto* target = reinterpret_cast<WindowTarget*>(SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0));
    DestroyWindow(hwnd);
    delete target;
}

unsigned long RegisterHotKey(void* window, int id, unsigned modifiers, unsigned key) {
    const UINT mods = modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN);
    // One press is one launch: the key's auto-repeat sends no further messages.
    if (::RegisterHotKey(static_cast<HWND>(window), id, mods | ModNoRepeat, key)) return 0;
    DWORD error = GetLastError();
    // Windows before 7 reject the no-repeat flag as an invalid parameter.
    if (error == ERROR_INVALID_PARAMETER) {
        if (::RegisterHotKey(static_cast<HWND>(window), id, mods, key)) return 0;
        error = GetLastError();
    }
    return error ? error : ERROR_INVALID_PARAMETER;
}

bool UnregisterHotKey(void* window, int id) { return ::UnregisterHotKey(static_cast<HWND>(window), id) != 0; }

uint16_t AddGlobalAtom(const std::string& name) { return ::GlobalAddAtomA(name.c_str()); }
uint16_t DeleteGlobalAtom(uint16_t atom) { return ::GlobalDeleteAtom(atom); }
uint16_t FindGlobalAtom(const std::string& name) { return ::GlobalFindAtomA(name.c_str()); }

std::vector<std::string> Environment() {
    std::vector<std::string> entries;
    wchar_t* block = GetEnvironmentStringsW();
    if (!block) return entries;
    for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) entries.push_back(Utf8FromWide(p, std::wcslen(p)));
    FreeEnvironmentStringsW(block);
    return entries;
}

unsigned long StartProcess(const std::string& commandLine, unsigned showCode,
                           const std::vector<std::string>* environment, std::string& whyNot) {
    whyNot = "not found or not executable";
    // CreateProcessW may write into the line, so it gets a copy of its own.
    std::wstring line = WideFromCp1252(commandLine);
    if (line.empty()) return 0;
    std::vector<wchar_t> block;
    if (environment) {
        for (const std::string& entry : *environment) {
            const std::wstring wide = WideFromUtf8(entry);
            if (wide.empty()) continue;
            block.insert(block.end(), wide.begin(), wide.end());
            block.push_back(L'\0');
        }
        if (block.empty()) block.push_back(L'\0');
        block.push_back(L'\0');
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCode);
    PROCESS_INFORMATION process{};
    // No handle of this process is inherited.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, environment ? CREATE_UNICODE_ENVIRONMENT : 0,
                        environment ? block.data() : nullptr, nullptr, &startup, &process)) {
        // A missing program, or a file that is none, is the everyday case; any other failure
        // (memory, the system's limits) gives its code, which that text would hide.
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_EXE_FORMAT:
        case ERROR_DIRECTORY: break;
        default: whyNot = "the system could not start it (error " + std::to_string(error) + ")";
        }
        return 0;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return process.dwProcessId;
}

std::string KeyName(unsigned vk) {
    const UINT scan = MapVirtualKeyW(vk, MAPVK_VK_TO_VSC);
    if (scan == 0) return {};
    LONG lParam = static_cast<LONG>(scan << 16);
    if (IsExtendedKey(vk)) lParam |= 1 << 24;
    // The wide call and an explicit conversion: the texts are Windows-1252 whatever the
    // system's code page is.
    wchar_t name[128];
    const int length = GetKeyNameTextW(lParam, name, 128);
    if (length <= 0) return {};
    if (length == 1) CharUpperBuffW(name, 1);
    char bytes[512];
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, name, length, bytes, sizeof bytes, "?", &lossy);
    if (size <= 0 || lossy) return {};
    return std::string(bytes, static_cast<size_t>(size));
}

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!words) return arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8FromWide(words[i], std::wcslen(words[i])));
    LocalFree(words);
    return arguments;
}

bool FileExists(const std::string& utf8) {
    const std::wstring name = WideFromUtf8(utf8);
    const DWORD attributes = name.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ConnectStandardStreams() {
    const auto usable = [](DWORD which) {
        HANDLE handle = GetStdHandle(which);
        return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
    };
    const bool out = usable(STD_OUTPUT_HANDLE), err = usable(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS)) return;
    // The C runtime's streams were set up without a console; they are bound to it anew.
    if (!out) (void)std::freopen("CONOUT$", "w", stdout);
    if (!err) (void)std::freopen("CONOUT$", "w", stderr);
}

std::string ModuleFileName() {
    std::vector<wchar_t> buffer(MAX_PATH);
    // A longer path than the buffer fills it completely; try again with more room.
    while (buffer.size() <= 65536) {
        const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return Utf8FromWide(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

int MessageBoxAnsi(const std::string& text, const std::string& caption, unsigned style) {
    // Task-modal: without an owner window the box still disables the program's windows.
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), style | MB_TASKMODAL);
}

namespace {
std::string LocaleText(LCTYPE type) {
    char buffer[256];
    const int n = GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n - 1)) : std::string();
}
}  // namespace

std::string ShortDatePicture() { return LocaleText(LOCALE_SSHORTDATE); }

std::string DayName(int mondayBased, bool abbreviated) {
    return LocaleText((abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + static_cast<LCTYPE>(mondayBased));
}

std::string MonthName(int januaryBased, bool abbreviated) {
    return LocaleText((abbreviated ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) +
                      static_cast<LCTYPE>(januaryBased));
}

}  // namespace win32
