#include "desktop/portal/PortalTriggers.h"

#include "desktop/HotKeyRegistrar.h"
#include "desktop/KeyCodes.h"
#include "platform/x11/X11KeySyms.h"

#include <X11/Xlib.h>

#include <QKeySequence>
#include <QString>

#include <cctype>
#include <utility>

namespace {

struct ModifierName {
    unsigned Flag;
    const char* Trigger;
    Qt::KeyboardModifier Qt;
};

// In the order a trigger lists them.
constexpr ModifierName Modifiers[] = {
    {MOD_CONTROL, "CTRL", Qt::ControlModifier},
    {MOD_ALT, "ALT", Qt::AltModifier},
    {MOD_SHIFT, "SHIFT", Qt::ShiftModifier},
    {MOD_WIN, "LOGO", Qt::MetaModifier},
};

constexpr unsigned KnownModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT | MOD_WIN;

bool IsKeypadKey(unsigned key) { return key >= 0x60 && key <= 0x6F; }

// The Qt key of a virtual key, by the key tables of KeyCodes (the first Qt key that gives it
// is the unshifted one); 0 when none.
int QtKeyOf(unsigned key) {
    const uint32_t keysym = KeysymFromVirtualKey(key);
    if (keysym == 0) return 0;
    if (key >= 0x70 && key <= 0x87) return Qt::Key_F1 + static_cast<int>(key - 0x70);
    const bool keypad = IsKeypadKey(key);
    // Latin-1 keysyms are their character; Qt names a letter key by its capital.
    if (!keypad && keysym >= 0x20 && keysym <= 0xFF) {
        const int qtKey = static_cast<int>(keysym);
        if (qtKey >= 'a' && qtKey <= 'z') return qtKey - 'a' + 'A';
        if (qtKey >= 0xE0 && qtKey <= 0xFE && qtKey != 0xF7) return qtKey - 0x20;
        return qtKey;
    }
    const auto find = [&](int first, int last) {
        for (int qtKey = first; qtKey <= last; ++qtKey)
            if (VirtualKeyFromQtKey(qtKey, keypad) == key) return qtKey;
        return 0;
    };
    if (int qtKey = find(0x20, 0xFF)) return qtKey;
    return find(Qt::Key_Escape, Qt::Key_Escape + 0x120);
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Modifier words of the trigger syntaxes in use: the portal's, Qt's and GTK's.
unsigned ModifierOfWord(const std::string& word) {
    static const std::pair<const char*, unsigned> Words[] = {
        {"ctrl", MOD_CONTROL}, {"control", MOD_CONTROL}, {"primary", MOD_CONTROL}, {"alt", MOD_ALT},
        {"mod1", MOD_ALT},     {"shift", MOD_SHIFT},     {"logo", MOD_WIN},        {"meta", MOD_WIN},
        {"super", MOD_WIN},    {"win", MOD_WIN},         {"mod4", MOD_WIN},
    };
    for (const auto& [name, flag] : Words)
        if (word == name) return flag;
    return 0;
}

}  // namespace

std::string PortalTrigger(unsigned modifiers, unsigned key) {
    if (key == 0 || (modifiers & ~KnownModifiers) != 0) return {};
    const uint32_t keysym = KeysymFromVirtualKey(key);
    const char* name = keysym ? XKeysymToString(keysym) : nullptr;
    if (!name) return {};
    std::string trigger;
    for (const auto& modifier : Modifiers)
        if (modifiers & modifier.Flag) trigger += std::string(modifier.Trigger) + "+";
    std::string keyName = name;
    if (keyName.size() == 1) keyName[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(keyName[0])));
    return trigger + keyName;
}

int KdeKeyCode(unsigned modifiers, unsigned key) {
    if ((modifiers & ~KnownModifiers) != 0) return 0;
    const int qtKey = QtKeyOf(key);
    if (qtKey == 0) return 0;
    int code = qtKey;
    for (const auto& modifier : Modifiers)
        if (modifiers & modifier.Flag) code |= modifier.Qt;
    if (IsKeypadKey(key)) code |= Qt::KeypadModifier;
    return code;
}

bool TriggerNamesCombination(const std::string& description, unsigned modifiers, unsigned key) {
    std::string text = Lower(description);
    unsigned seen = 0;
    // GTK's form: <Control><Alt>e.
    while (!text.empty() && text[0] == '<') {
        const auto end = text.find('>');
        if (end == std::string::npos) return false;
        const unsigned flag = ModifierOfWord(text.substr(1, end - 1));
        if (flag == 0) return false;
        seen |= flag;
        text.erase(0, end + 1);
    }
    // The portal's and Qt's form: Ctrl+Alt+E; the key itself may be "+".
    std::string keyWord;
    bool keypadWord = false;  // Qt's "Num+1"
    while (!text.empty()) {
        const auto plus = text.find('+', 1);
        const std::string word = text.substr(0, plus);
        if (plus == std::string::npos) {
            keyWord = word;
            break;
        }
        text.erase(0, plus + 1);
        if (word == "num") {
            keypadWord = true;
            continue;
        }
        const unsigned flag = ModifierOfWord(word);
        if (flag == 0) return false;
        seen |= flag;
    }
    if (seen != modifiers || keyWord.empty()) return false;
    // The key by its keysym name ("e", "prior") or by Qt's name ("pgup").
    const uint32_t keysym = KeysymFromVirtualKey(key);
    const char* name = keysym ? XKeysymToString(keysym) : nullptr;
    if (name && !keypadWord && keyWord == Lower(name)) return true;
    const int qtKey = QtKeyOf(key);
    if (qtKey == 0) return false;
    const int keypad = IsKeypadKey(key) ? int(Qt::KeypadModifier) : 0;
    const std::string qtName = Lower(QKeySequence(qtKey | keypad).toString(QKeySequence::PortableText).toStdString());
    return (keypadWord ? "num+" + keyWord : keyWord) == qtName;
}
