#pragma once
// The modal message box with the style bits and results of the Windows call. The widget library
// installs its box at start-up (ui/MessageBox.h); until then, and in programs without widgets,
// the system's own is shown: on Windows MessageBoxA, elsewhere a line on standard error.
#include <functional>
#include <string>

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONHAND = 0x10;
constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
constexpr unsigned MB_ICONERROR = MB_ICONHAND;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONEXCLAMATION = 0x30;
constexpr unsigned MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr unsigned MB_ICONASTERISK = 0x40;
constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr unsigned MB_DEFBUTTON1 = 0x000;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// text and caption are Windows-1252 bytes. Returns IDOK, IDCANCEL, IDYES or IDNO.
int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style);

using MessageBoxHook = std::function<int(const std::string& text, const std::string& caption, unsigned style)>;
// The box ShowMessageBox shows; an empty one restores the system's.
void InstallMessageBox(MessageBoxHook box);
// Tests answer message boxes through this hook, before any installed box; an empty hook
// restores the real box.
void SetMessageBoxHook(MessageBoxHook hook);

// The system's own box (see above); when it cannot be shown, the answer of closing it.
int SystemMessageBox(const std::string& text, const std::string& caption, unsigned style);
// The answer of a box closed without a choice: Cancel where there is one, else No, else OK.
int ClosedBoxAnswer(unsigned style);
