#pragma once
// The Windows calls of the platform layer behind plain types. <windows.h> defines macros and
// functions under the very names of the platform interface (MOD_ALT, SW_SHOW, WinExec,
// GlobalDeleteAtom), so Win32Calls.cpp is the one file of the layer that includes it.
#include <cstdint>
#include <string>
#include <vector>

namespace win32 {

// File names and the environment are UTF-8 here and UTF-16 to the system: the wide functions
// take any name a user can create, the ANSI ones only what the code page holds. Empty for a
// text that is no valid UTF-8 (or UTF-16), which names no file.
std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const wchar_t* wide, size_t length);
std::string Utf8FromWide(const std::wstring& wide);
// A command line as the hotkey file holds it (Windows-1252), for the wide process start.
std::wstring WideFromCp1252(const std::string& cp1252);
// An environment variable of this process's own block (UTF-8); empty when it is not set.
std::string EnvironmentVariable(const wchar_t* name);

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

// This process's environment as "NAME=value" entries (UTF-8).
std::vector<std::string> Environment();
// Starts the command line as WinExec does (the system splits it and looks the program up),
// with the window show code; environment replaces the inherited one when given. The new
// process's id, or 0 when it could not be started, and why in whyNot.
unsigned long StartProcess(const std::string& commandLine, unsigned showCode,
                           const std::vector<std::string>* environment, std::string& whyNot);

// The keyboard layout's name of the virtual key, in Windows-1252; empty when the layout has
// none or Windows-1252 cannot hold it.
std::string KeyName(unsigned vk);
// The process's command line split as the C runtime splits it, the program's name first (UTF-8).
std::vector<std::string> CommandLineArguments();
// Whether a file (not a folder) of that name exists.
bool FileExists(const std::string& utf8);
// What the installer leaves beside an installed zabro.exe.
constexpr const char* UninstallerName = "uninstall.exe";

// Where this process has no usable standard output or error, those of its parent's console.
void ConnectStandardStreams();

// The full path of the running program (UTF-8).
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
