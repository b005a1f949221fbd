#include "platform/KeyNames.h"

#include "platform/KeyCodes.h"
#include "platform/KeyboardLayoutSource.h"
#include "platform/x11/X11KeySyms.h"
#include "platform/x11/X11Keymap.h"

#include <memory>

namespace {
KeyboardLayoutConnection LayoutConnection = nullptr;
// Read from the server once, and again only after a mapping change: every line of the hotkey
// list names its key through it.
std::unique_ptr<X11Keymap> CachedKeymap;
xcb_connection_t* CachedFor = nullptr;
}  // namespace

void SetKeyboardLayoutConnection(KeyboardLayoutConnection connection) {
    LayoutConnection = connection;
    KeyboardLayoutChanged();
}

void KeyboardLayoutChanged() {
    CachedKeymap.reset();
    CachedFor = nullptr;
}

std::string KeyboardLayoutKeyName(unsigned vk) {
    if (xcb_connection_t* connection = LayoutConnection ? LayoutConnection() : nullptr) {
        if (!CachedKeymap || CachedFor != connection) {
            CachedKeymap = std::make_unique<X11Keymap>(connection);
            CachedFor = connection;
        }
        if (!CachedKeymap->Empty()) return LayoutKeyName(*CachedKeymap, vk);
    }
    // No X display: the characters of a US layout, which the key table's keysyms are.
    return KeysymName(KeysymFromVirtualKey(vk));
}

const char* SuperKeyPrefix() { return "Super+"; }
