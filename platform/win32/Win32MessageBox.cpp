// Windows shows messages in the system's own box until the widget library installs its own.
#include "platform/MessageBox.h"

#include "platform/win32/Win32Calls.h"

int SystemMessageBox(const std::string& text, const std::string& caption, unsigned style) {
    const int result = win32::MessageBoxAnsi(text, caption, style);
    return result != 0 ? result : ClosedBoxAnswer(style);
}
