#pragma once
// The keyboard layout's name of a key, for keys without a fixed name in a shortcut's text.
#include <string>

// For a character key: the character the key gives in the current layout without modifiers,
// upper-cased, as Windows-1252 bytes. Keys without such a character get a longer name (or
// the empty text when cp1252 cannot hold the character). Without an X display the characters
// of a US layout are used, so the text does not depend on the machine.
std::string KeyboardLayoutKeyName(unsigned vk);

// The prefix of the Super (Windows logo) key in a shortcut's text: "Super+", on Windows "Win+".
const char* SuperKeyPrefix();
