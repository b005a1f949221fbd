#include "hotkeys/ShortCut.h"

#include "platform/Cp1252.h"
#include "platform/KeyNames.h"

TShortCut MakeShortCut(uint16_t key, TShiftState shift) {
    if (key > 0xFF) return 0;
    TShortCut word = key;
    if (shift & ssShift) word |= scShift;
    if (shift & ssCtrl) word |= scCtrl;
    if (shift & ssAlt) word |= scAlt;
    if (shift & ssWin) word |= scWin;
    return word;
}

void SplitShortCut(TShortCut word, uint16_t& key, TShiftState& shift) {
    key = word & 0x0FFF;
    shift = 0;
    if (word & scWin) shift |= ssWin;
    if (word & scShift) shift |= ssShift;
    if (word & scCtrl) shift |= ssCtrl;
    if (word & scAlt) shift |= ssAlt;
}

namespace {

std::string KeyName(unsigned key) {
    switch (key) {
    case 0x08: return Cp("Rück");
    case 0x09: return "Tab";
    case 0x0D: return "Enter";
    case 0x1B: return "Esc";
    case 0x20: return "Leertaste";
    case 0x21: return "BildAuf";
    case 0x22: return "BildAb";
    case 0x23: return "Ende";
    case 0x24: return "Pos1";
    case 0x25: return Cp("Linksbündig");
    case 0x26: return "Nach oben";
    case 0x27: return "Rechts";
    case 0x28: return "Nach unten";
    case 0x2D: return "Einfg";
    case 0x2E: return "Entf";
    default: break;
    }
    if (key >= 0x30 && key <= 0x39) return std::string(1, char('0' + key - 0x30));
    if (key >= 0x41 && key <= 0x5A) return std::string(1, char('A' + key - 0x41));
    if (key >= 0x60 && key <= 0x69) return std::string(1, char('0' + key - 0x60));
    if (key >= 0x70 && key <= 0x87) {
        std::string name(1, 'F');
        name.append(std::to_string(key - 0x70 + 1));
        return name;
    }
    // Only a one-character name of the layout is shown; longer names ("Shift_L") are not.
    std::string name = KeyboardLayoutKeyName(key);
    return name.size() == 1 ? name : std::string();
}

}  // namespace

std::string ShortCutText(TShortCut word) {
    std::string name = KeyName(word & 0xFF);
    if (name.empty()) return name;
    std::string text;
    if (word & scWin) text += SuperKeyPrefix();
    if (word & scShift) text += "Umsch+";
    if (word & scCtrl) text += "Strg+";
    if (word & scAlt) text += "Alt+";
    text.append(name);
    return text;
}

bool IsTypingKey(unsigned key) {
    if (key >= 0x30 && key <= 0x39) return true;  // digits
    if (key >= 0x41 && key <= 0x5A) return true;  // letters
    if (key >= 0x60 && key <= 0x6F) return true;  // the keypad's digits and operators
    if (key >= 0xBA && key <= 0xC0) return true;  // punctuation (VK_OEM_1 to VK_OEM_3)
    if (key >= 0xDB && key <= 0xDF) return true;  // punctuation (VK_OEM_4 to VK_OEM_8)
    if (key >= 0x20 && key <= 0x28) return true;  // Space, Page Up/Down, End, Home, the arrows
    switch (key) {
    case 0x08:               // BackSpace
    case 0x09:               // Tab
    case 0x0D:               // Enter
    case 0x2D:               // Insert
    case 0x2E:               // Delete
    case 0xE2: return true;  // the key beside left Shift (VK_OEM_102)
    default: return false;
    }
}

ShortCutProblem CheckShortCut(TShortCut word) {
    if (word & 0x0F00) return ShortCutProblem::UnknownBits;
    if (IsTypingKey(word & 0xFF) && !(word & (scCtrl | scAlt | scWin))) return ShortCutProblem::TypingKeyAlone;
    return ShortCutProblem::None;
}
