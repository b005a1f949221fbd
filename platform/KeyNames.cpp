#include "platform/KeyNames.h"

#include "platform/KeyCodes.h"
#include "platform/x11/X11Keymap.h"

std::string KeyboardLayoutKeyName(unsigned vk) {
    if (xcb_connection_t* connection = QtXcbConnection()) {
        X11Keymap keymap(connection);
        if (!keymap.Empty()) return LayoutKeyName(keymap, vk);
    }
    // No X display: the characters of a US layout, which the key table's keysyms are.
    return KeysymName(KeysymFromVirtualKey(vk));
}

const char* SuperKeyPrefix() { return "Super+"; }
