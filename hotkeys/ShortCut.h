#pragma once
// The shortcut word: a Windows virtual-key code in the low byte and one bit per
// modifier, the Super (Windows logo) key included. 0 means no key.
#include <cstdint>
#include <string>

using TShortCut = uint16_t;

constexpr TShortCut scWin = 0x1000;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;

// A set of modifiers, as the key events of the dialogs give them.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssCtrl = 2;
constexpr TShiftState ssAlt = 4;
constexpr TShiftState ssWin = 8;

// 0 when key is above 255.
TShortCut MakeShortCut(uint16_t key, TShiftState shift);
// key gets word AND 0x0FFF; shift the modifiers of bits 12 to 15.
void SplitShortCut(TShortCut word, uint16_t& key, TShiftState& shift);
// The display text (Windows-1252), e.g. "Strg+Alt+E" or "Super+Strg+E"; empty when the key has
// no name.
std::string ShortCutText(TShortCut word);

// What keeps a shortcut word from being a hotkey's combination (0, no combination, is fine).
enum class ShortCutProblem {
    None,
    UnknownBits,     // bits 8 to 11, which no key and no modifier has
    TypingKeyAlone,  // a key used for typing without Ctrl, Alt or Super
};
ShortCutProblem CheckShortCut(TShortCut word);
// Letters, digits (also the keypad's), punctuation and the keypad's operators, Space, Tab,
// Enter, BackSpace, the arrows and the editing keys (Insert, Delete, Home, End, Page Up/Down):
// registered system-wide without Ctrl, Alt or Super they would be taken from every program's
// typing (Shift alone would take the capitals). The function keys, Pause, Print, Scroll Lock,
// Escape, the media and application keys are no typing keys.
bool IsTypingKey(unsigned key);
