// Presses key combinations on a KWin session through its fake-input protocol, as a keyboard
// would: modifiers down, the key down and up, modifiers up in reverse order.
// Usage: zabro-fake-keys COMBINATION...   (ctrl+alt+e, shift+F5, super+e, down, ctrl+shift+minus)
// KWin offers the protocol to this program only with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1.
// ZABRO_FAKE_KEYS_HOLD_MS=N holds a combination's modifiers down N ms before its key, as a
// person's hand does.
#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Turns each argument into a list of Linux input key codes, then sends these as press and release
// requests over a Wayland connection. Parsing finishes before the display is opened, so an unknown
// word ends the program with status 2 and no key pressed. The registry listener fills a Globals on
// main's stack during the first round trip, and main reads the interface from there. A missing
// display, a missing interface or a failed last round trip gives status 1.
struct Globals {
    org_kde_kwin_fake_input* FakeInput = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* globals = static_cast<Globals*>(data);
    // The keyboard request exists only from version 4 of the protocol, so an older offer leaves
    // FakeInput null. A newer one is still bound as 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        globals->FakeInput = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
    }
}

// Nothing to do here, but libwayland aborts on an event whose listener entry is null.
void GlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {Global, GlobalRemove};

// Codes name physical keys, not symbols, so the compositor's layout decides what each one types.
// Lowercasing first lets "F5" and "f5" match alike; an unknown or empty name gives nullopt.
std::optional<uint32_t> KeyCode(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const std::map<std::string, uint32_t> Named = {
        {"ctrl", KEY_LEFTCTRL},
        {"alt", KEY_LEFTALT},
        {"shift", KEY_LEFTSHIFT},
        {"super", KEY_LEFTMETA},
        {"space", KEY_SPACE},
        {"return", KEY_ENTER},
        {"escape", KEY_ESC},
        {"tab", KEY_TAB},
        {"up", KEY_UP},
        {"down", KEY_DOWN},
        {"left", KEY_LEFT},
        {"right", KEY_RIGHT},
        {"home", KEY_HOME},
        {"end", KEY_END},
        {"delete", KEY_DELETE},
        {"backspace", KEY_BACKSPACE},
        {"minus", KEY_MINUS},
        {"equal", KEY_EQUAL},
        {"comma", KEY_COMMA},
        {"period", KEY_DOT},
        {"slash", KEY_SLASH},
        {"semicolon", KEY_SEMICOLON},
        {"apostrophe", KEY_APOSTROPHE},
        {"grave", KEY_GRAVE},
        {"bracketleft", KEY_LEFTBRACE},
        {"bracketright", KEY_RIGHTBRACE},
        {"backslash", KEY_BACKSLASH},
    };
    if (auto it = Named.find(name); it != Named.end()) return it->second;
    // Letter codes follow the rows of the keyboard, not the alphabet, hence a table: 'e' is index
    // 4, KEY_E.
    static const uint32_t Letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                                       KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                                       KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return Letters[name[0] - 'a'];
    // The codes of 1 to 9 are consecutive ('3' gives KEY_1 + 2), but KEY_0 comes after KEY_9, so
    // zero has its own line.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return KEY_1 + (name[0] - '1');
    if (name == "0") return KEY_0;
    static const uint32_t Functions[] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4,  KEY_F5,  KEY_F6,
                                         KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11, KEY_F12};
    if (name.size() >= 2 && name[0] == 'f') {
        // atoi stops at the first non-digit and would read "f5x" as 5; the find_first_not_of test
        // rejects such words. A lone "f" was already returned as a letter.
        const int number = std::atoi(name.c_str() + 1);
        if (number >= 1 && number <= 12 && name.find_first_not_of("0123456789", 1) == std::string::npos)
            return Functions[number - 1];
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s COMBINATION... (for example ctrl+alt+e)\n", argv[0]);
        return 2;
    }
    std::vector<std::vector<uint32_t>> combinations;
    for (int i = 1; i < argc; ++i) {
        std::vector<uint32_t> keys;
        std::stringstream words(argv[i]);
        std::string word;
        while (std::getline(words, word, '+')) {
            const auto code = KeyCode(word);
            if (!code) {
                std::fprintf(stderr, "%s: unknown key '%s'\n", argv[0], word.c_str());
                return 2;
            }
            keys.push_back(*code);
        }
        // An empty argument yields no words at all, so the loop above never reports it.
        if (keys.empty()) return 2;
        combinations.push_back(keys);
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no Wayland display\n", argv[0]);
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    // The registry announces its globals before it answers this round trip, so FakeInput is
    // settled once it returns.
    wl_display_roundtrip(display);
    int status = 0;
    if (!globals.FakeInput) {
        std::fprintf(stderr, "%s: the compositor offers no fake input (version 4)\n", argv[0]);
        status = 1;
    } else {
        org_kde_kwin_fake_input_authenticate(globals.FakeInput, "zabro tests", "key presses of the tests");
        const char* hold = std::getenv("ZABRO_FAKE_KEYS_HOLD_MS");
        const int holdMs = hold ? std::atoi(hold) : 0;
        for (const auto& keys : combinations) {
            for (size_t i = 0; i < keys.size(); ++i) {
                // Waits only before the last key, and only when others are held. The round trip
                // first delivers the modifier presses, which would otherwise sit in the client's
                // buffer during the sleep. With 300 and ctrl+alt+e: ctrl and alt go down, 300 ms
                // pass, then e.
                if (i + 1 == keys.size() && i > 0 && holdMs > 0) {
                    wl_display_roundtrip(display);
                    usleep(useconds_t(holdMs) * 1000);
                }
                org_kde_kwin_fake_input_keyboard_key(globals.FakeInput, keys[i], WL_KEYBOARD_KEY_STATE_PRESSED);
            }
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                org_kde_kwin_fake_input_keyboard_key(globals.FakeInput, *it, WL_KEYBOARD_KEY_STATE_RELEASED);
        }
        // The round trip makes sure the compositor has read every request before we leave.
        if (wl_display_roundtrip(display) < 0) status = 1;
        org_kde_kwin_fake_input_destroy(globals.FakeInput);
    }
    // Proxies are destroyed before the connection they belong to is closed.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return status;
}
