#include "platform/win32/Win32Calls.h"
#include "platform/Log.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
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
    char* block = GetEnvironmentStringsA();
    if (!block) return entries;
    for (const char* p = block; *p; p += std::strlen(p) + 1) entries.emplace_back(p);
    FreeEnvironmentStringsA(block);
    return entries;
}

unsigned long StartProcess(const std::string& commandLine, unsigned showCode,
                           const std::vector<std::string>* environment) {
    // CreateProcessA may write into the line, so it gets a copy of its own.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    std::vector<char> block;
    if (environment) {
        for (const std::string& entry : *environment) {
            block.insert(block.end(), entry.begin(), entry.end());
            block.push_back('\0');
        }
        if (block.empty()) block.push_back('\0');
        block.push_back('\0');
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(showCode);
    PROCESS_INFORMATION process{};
    // No handle of this process is inherited.
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, environment ? block.data() : nullptr, nullptr,
                        &startup, &process))
        return 0;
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

std::string ModuleFileName() {
    std::vector<char> buffer(MAX_PATH);
    // A longer path than the buffer fills it completely; try again with more room.
    while (buffer.size() <= 65536) {
        const DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return {};
        if (n < buffer.size()) return std::string(buffer.data(), n);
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
