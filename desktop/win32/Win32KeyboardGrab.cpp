// Windows delivers a registered hotkey before any window sees its keys, and offers no grab
// that overrides another program's RegisterHotKey; the key edit captures what reaches it.
#include "desktop/KeyboardGrab.h"

std::unique_ptr<KeyboardGrab> GrabKeyboard(uintptr_t) { return nullptr; }
