#include "platform/KeyNames.h"

#include "platform/KeyCodes.h"
#include "platform/KeyboardLayoutSource.h"
#include "platform/x11/X11KeySyms.h"
#include "platform/x11/X11Keymap.h"

namespace {
KeyboardLayoutConnection LayoutConnection = nullptr;
}  // namespace

void SetKeyboardLayoutConnection(KeyboardLayoutConnection connection) { LayoutConnection = connection; }

std::string KeyboardLayoutKeyName(unsigned vk) {
    if (xcb_connection_t* connection = LayoutConnection ? LayoutConnection() : nullptr) {
        X11Keymap keymap(connection);
        if (!keymap.Empty()) return LayoutKeyName(keymap, vk);
    }
    // No X display: the characters of a US layout, which the key table's keysyms are.
    return KeysymName(KeysymFromVirtualKey(vk));
}

const char* SuperKeyPrefix() { return "Super+"; }
