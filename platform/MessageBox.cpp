#include "platform/MessageBox.h"

#include "platform/Cp1252.h"
#include "platform/Log.h"

namespace {
MessageBoxHook& TestHook() {
    static MessageBoxHook hook;
    return hook;
}
MessageBoxHook& Installed() {
    static MessageBoxHook box;
    return box;
}
}  // namespace

void InstallMessageBox(MessageBoxHook box) { Installed() = std::move(box); }
void SetMessageBoxHook(MessageBoxHook hook) { TestHook() = std::move(hook); }

int ShowMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    if (TestHook()) return TestHook()(text, caption, style);
    if (Installed()) return Installed()(text, caption, style);
    return SystemMessageBox(text, caption, style);
}

int ClosedBoxAnswer(unsigned style) {
    switch (style & 0xF) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}

#ifndef _WIN32
// Without a window system of its own the message goes to standard error and the box answers
// as if closed.
int SystemMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    LogLine({Cp1252ToUtf8(caption), ": ", Cp1252ToUtf8(text)});
    return ClosedBoxAnswer(style);
}
#endif
