#pragma once
// The keyboard layout's name of a key, for keys without a fixed name in a shortcut's text.
#include <optional>
#include <string>

// For a character key: the character the key gives in the current layout without modifiers,
// upper-cased, as Windows-1252 bytes. Keys without such a character get a longer name (or
// the empty text when cp1252 cannot hold the character). Without a layout to read (no display,
// a command-line program) the characters of a US layout are used, so the text does not depend
// on the machine.
std::string KeyboardLayoutKeyName(unsigned vk);

#ifndef _WIN32
// The session's layout is read by the desktop library (X11), which installs its lookup here at
// start-up; nullopt from it means "no layout to read now" and the US names are used. Windows
// names the keys by the current layout without a display connection.
using KeyboardLayoutLookup = std::optional<std::string> (*)(unsigned vk);
void SetKeyboardLayoutLookup(KeyboardLayoutLookup lookup);
#endif

// The prefix of the Super (Windows logo) key in a shortcut's text: "Super+", on Windows "Win+".
const char* SuperKeyPrefix();
