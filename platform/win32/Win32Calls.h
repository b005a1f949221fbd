#pragma once
// The Windows calls of the platform layer behind plain types. <windows.h> defines macros and
// functions under the very names of the platform interface (MOD_ALT, SW_SHOW, WinExec,
// GlobalDeleteAtom), so Win32Calls.cpp is the one file of the layer that includes it.
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

constexpr unsigned long ErrorHotKeyAlreadyRegistered = 1409;

using HotKeyHandler = void (*)(void* context, int id);
// A hidden message-only window: every WM_HOTKEY it gets goes to handler(context, id), from
// whichever loop dispatches the thread's messages. Null when it cannot be made.
void* CreateHotKeyWindow(HotKeyHandler handler, void* context);
void DestroyHotKeyWindow(void* window);
// modifiers: MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN bits. 0 on success, else the system's error code.
unsigned long RegisterHotKey(void* window, int id, unsigned modifiers, unsigned key);
bool UnregisterHotKey(void* window, int id);

uint16_t AddGlobalAtom(const std::string& name);
uint16_t DeleteGlobalAtom(uint16_t atom);
uint16_t FindGlobalAtom(const std::string& name);

// This process's environment as "NAME=value" entries (the system's code page).
std::vector<std::string> Environment();
// Starts the command line as WinExec does (the system splits it and looks the program up),
// with the window show code; environment replaces the inherited one when given. The new
// process's id, or 0 when it could not be started.
unsigned long StartProcess(const std::string& commandLine, unsigned showCode,
                           const std::vector<std::string>* environment);

// The keyboard layout's name of the virtual key, in Windows-1252; empty when the layout has
// none or Windows-1252 cannot hold it.
std::string KeyName(unsigned vk);
// The full path of the running program (the system's code page).
std::string ModuleFileName();

// A modal message box of the program (MessageBoxA with the style bits); 0 when it could not
// be shown.
int MessageBoxAnsi(const std::string& text, const std::string& caption, unsigned style);

// The user's locale: its short date picture ("dd.MM.yyyy"), and the names of a weekday
// (0 Monday) and of a month (0 January), in the system's code page.
std::string ShortDatePicture();
std::string DayName(int mondayBased, bool abbreviated);
std::string MonthName(int januaryBased, bool abbreviated);

}  // namespace win32
