#include "desktop/portal/PortalTriggers.h"

#include "desktop/HotKeyRegistrar.h"
#include "desktop/KeyCodes.h"
#include "platform/x11/X11KeySyms.h"

#include <QChar>
#include <QKeySequence>
#include <QSettings>
#include <QStandardPaths>
#include <QString>

// After Qt's headers: Xlib's macros (Bool, Status) would break them.
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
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

// Qt's key of a Latin-1 keysym (a letter by its capital); 0 for any other.
int QtKeyOfLatin1(uint32_t keysym) {
    if (keysym < 0x20 || keysym > 0xFF) return 0;
    const int qtKey = static_cast<int>(keysym);
    if (qtKey >= 'a' && qtKey <= 'z') return qtKey - 'a' + 'A';
    if (qtKey >= 0xE0 && qtKey <= 0xFE && qtKey != 0xF7) return qtKey - 0x20;
    return qtKey;
}

// The Qt key of a virtual key, by the key tables of KeyCodes (the first Qt key that gives it
// is the unshifted one); 0 when none.
int QtKeyOf(unsigned key) {
    const uint32_t keysym = KeysymFromVirtualKey(key);
    if (keysym == 0) return 0;
    if (key >= 0x70 && key <= 0x87) return Qt::Key_F1 + static_cast<int>(key - 0x70);
    const bool keypad = IsKeypadKey(key);
    if (!keypad && keysym >= 0x20 && keysym <= 0xFF) return QtKeyOfLatin1(keysym);
    const auto find = [&](int first, int last) {
        for (int qtKey = first; qtKey <= last; ++qtKey)
            if (VirtualKeyFromQtKey(qtKey, keypad) == key) return qtKey;
        return 0;
    };
    if (int qtKey = find(0x20, 0xFF)) return qtKey;
    return find(Qt::Key_Escape, Qt::Key_Escape + 0x120);
}

struct XkbKeymapFree {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

// A layout's keymap, compiled once per layout name; null when the layout does not exist.
xkb_keymap* LayoutKeymap(const std::string& layout) {
    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<xkb_keymap, XkbKeymapFree>> keymaps;
    std::lock_guard lock(mutex);
    auto it = keymaps.find(layout);
    if (it != keymaps.end()) return it->second.get();
    xkb_keymap* keymap = nullptr;
    if (xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES)) {
        xkb_context_set_log_level(context, XKB_LOG_LEVEL_CRITICAL);
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
        keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);
    }
    return keymaps.emplace(layout, keymap).first->second.get();
}

// What a press of Shift with the key of keysym types (the key that gives keysym at its first
// level, else at its second, in the keymap's first group), and whether Shift is used up by
// it, as it is when its two levels differ. Keysym 0 when no key gives keysym.
struct ShiftedSymbol {
    uint32_t Keysym = 0;
    bool Consumed = false;
};

ShiftedSymbol ShiftedKeysym(xkb_keymap* keymap, uint32_t keysym) {
    const auto symAt = [keymap](xkb_keycode_t code, xkb_level_index_t level) -> uint32_t {
        const xkb_keysym_t* syms = nullptr;
        return xkb_keymap_key_get_syms_by_level(keymap, code, 0, level, &syms) >= 1 ? syms[0] : 0;
    };
    const xkb_keycode_t first = xkb_keymap_min_keycode(keymap), last = xkb_keymap_max_keycode(keymap);
    for (xkb_keycode_t code = first; code <= last; ++code) {
        if (symAt(code, 0) != keysym) continue;
        const uint32_t shifted = symAt(code, 1);
        if (shifted == 0 || shifted == keysym) return {keysym, false};
        return {shifted, true};
    }
    // A layout that types the symbol with Shift (the digits of a French one).
    for (xkb_keycode_t code = first; code <= last; ++code)
        if (symAt(code, 1) == keysym) return {keysym, true};
    return {};
}

// KDE's keyboard setting names the session's layouts, the first one in use at start.
std::string SessionLayout() {
    const QString file = QStandardPaths::locate(QStandardPaths::GenericConfigLocation, QStringLiteral("kxkbrc"));
    if (!file.isEmpty()) {
        QSettings settings(file, QSettings::IniFormat);
        const QStringList layouts = settings.value(QStringLiteral("Layout/LayoutList")).toStringList();
        if (!layouts.isEmpty() && !layouts.constFirst().trimmed().isEmpty())
            return layouts.constFirst().trimmed().toStdString();
    }
    return "us";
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
    static const std::string layout = SessionLayout();
    return KdeKeyCodeIn(layout, modifiers, key);
}

int KdeKeyCodeIn(const std::string& layout, unsigned modifiers, unsigned key) {
    if ((modifiers & ~KnownModifiers) != 0) return 0;
    int qtKey = QtKeyOf(key);
    if (qtKey == 0) return 0;
    // Letters keep Shift in KDE's matching; keypad keys and keys beyond Latin-1 keep theirs.
    const uint32_t keysym = KeysymFromVirtualKey(key);
    if ((modifiers & MOD_SHIFT) && !IsKeypadKey(key) && keysym >= 0x20 && keysym <= 0xFF &&
        !QChar::isLetter(char32_t(keysym))) {
        xkb_keymap* keymap = LayoutKeymap(layout);
        const ShiftedSymbol shifted = keymap ? ShiftedKeysym(keymap, keysym) : ShiftedSymbol{};
        if (shifted.Keysym == 0) return 0;  // no key of the layout gives it
        if (shifted.Consumed) {
            // A dead key or a symbol beyond Latin-1: no Qt key that KDE would match.
            qtKey = QtKeyOfLatin1(shifted.Keysym);
            if (qtKey == 0) return 0;
            modifiers &= ~MOD_SHIFT;
        }
    }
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
