#pragma once
// Where the X11 key names read the keyboard layout: the GUI's own display connection, which
// only the desktop library reaches. Without one the US layout names the keys (platform/KeyNames.h).
struct xcb_connection_t;

using KeyboardLayoutConnection = xcb_connection_t* (*)();
void SetKeyboardLayoutConnection(KeyboardLayoutConnection connection);
// The keyboard mapping changed: the names are read from the server again.
void KeyboardLayoutChanged();
