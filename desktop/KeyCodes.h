#pragma once
// Windows virtual-key codes, as the hotkey file stores them, and their Qt keys.
// Letters, digits, F1-F24, the keypad, navigation and editing keys, the modifiers and the
// punctuation keys (named by the character they give on a US layout; the German letters
// map to the codes a German Windows layout gives those keys).
#include <Qt>
#include <cstdint>

class QKeyEvent;

constexpr unsigned VK_SHIFT = 0x10;
constexpr unsigned VK_CONTROL = 0x11;
constexpr unsigned VK_MENU = 0x12;

// keypad: the key is on the numeric keypad (Qt::KeypadModifier). 0 when none.
unsigned VirtualKeyFromQtKey(int qtKey, bool keypad);
// The key of a key event, independent of the modifiers held: on X11 from the keysym at the
// first level of the event's keycode (Shift+1 is the key 1), on Windows the event's native
// virtual key, else (offscreen, synthetic events) from the Qt key.
unsigned VirtualKeyFromKeyEvent(const QKeyEvent& e);
// 0x2000 Shift | 0x4000 Ctrl | 0x8000 Alt, the modifier bits of a shortcut word.
unsigned ShiftStateFromQt(Qt::KeyboardModifiers modifiers);
