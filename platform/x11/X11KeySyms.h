#pragma once
// Windows virtual-key codes and their X keysyms (the key table of platform/KeyCodes.h).
#include <cstdint>

// 0 when the keysym has no virtual-key code.
unsigned VirtualKeyFromKeysym(uint32_t keysym);
// The keysym of the key's unshifted level on a US layout (lower-case for letters); 0 when none.
uint32_t KeysymFromVirtualKey(unsigned vk);
