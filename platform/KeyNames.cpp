#include "platform/KeyNames.h"

#include "platform/x11/X11KeySyms.h"

namespace {
KeyboardLayoutLookup Lookup = nullptr;
}  // namespace

void SetKeyboardLayoutLookup(KeyboardLayoutLookup lookup) { Lookup = lookup; }

std::string KeyboardLayoutKeyName(unsigned vk) {
    if (Lookup)
        if (std::optional<std::string> name = Lookup(vk)) return *name;
    return UsKeyName(vk);
}

const char* SuperKeyPrefix() { return "Super+"; }
