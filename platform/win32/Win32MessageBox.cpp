// The build without Qt shows its messages in the system's own box.
#include "platform/MessageBox.h"

#include "platform/win32/Win32Calls.h"

namespace {
MessageBoxHook& Hook() {
    static MessageBoxHook hook;
    return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    if (Hook()) return Hook()(text, caption, style);
    const int result = win32::MessageBoxAnsi(text, caption, style);
    if (result != 0) return result;
    // No box could be shown: the answer of closing it (Cancel where there is one, else No).
    switch (style & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}
