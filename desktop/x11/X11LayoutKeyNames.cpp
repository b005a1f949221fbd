// The key names of the session's layout, read from the X server; the platform library asks
// through the lookup installed here.
#include "desktop/KeyboardLayoutSource.h"
#include "desktop/x11/X11Keymap.h"
#include "platform/KeyNames.h"

#include <memory>

namespace {
KeyboardLayoutConnection LayoutConnection = nullptr;
// Read from the server once, and again only after a mapping change: every line of the hotkey
// list names its key through it.
std::unique_ptr<X11Keymap> CachedKeymap;
xcb_connection_t* CachedFor = nullptr;

std::optional<std::string> LayoutName(unsigned vk) {
    xcb_connection_t* connection = LayoutConnection ? LayoutConnection() : nullptr;
    if (!connection) return std::nullopt;
    if (!CachedKeymap || CachedFor != connection) {
        CachedKeymap = std::make_unique<X11Keymap>(connection);
        CachedFor = connection;
    }
    if (CachedKeymap->Empty()) return std::nullopt;
    return LayoutKeyName(*CachedKeymap, vk);
}
}  // namespace

void SetKeyboardLayoutConnection(KeyboardLayoutConnection connection) {
    LayoutConnection = connection;
    KeyboardLayoutChanged();
    SetKeyboardLayoutLookup(connection ? LayoutName : nullptr);
}

void KeyboardLayoutChanged() {
    CachedKeymap.reset();
    CachedFor = nullptr;
}
