#pragma once
// Windows virtual-key codes and their X keysyms (the key table of desktop/KeyCodes.h). Only the
// keysym numbers of the X headers: nothing here links a display's library.
#include <cstdint>
#include <string>

// 0 when the keysym has no virtual-key code.
unsigned VirtualKeyFromKeysym(uint32_t keysym);
// The keysym of the key's unshifted level on a US layout (lower-case for letters); 0 when none.
uint32_t KeysymFromVirtualKey(unsigned vk);
// The name of a virtual key on a US layout, as the layout lookup names it (its character
// upper-cased, else the keysym's name, keypad keys as "Num ..."); empty for keys without one.
std::string UsKeyName(unsigned vk);
