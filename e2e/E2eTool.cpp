// The end-to-end tests' X client: holds a key combination as another program would, tells
// whether a combination is free, shows the modifier state, binds a key to a modifier, and
// takes screenshots.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: zabro-e2e grab MODS KEYSYM   hold the combination until killed (prints \"ready\")\n"
               "       zabro-e2e free MODS KEYSYM   exit 0 when the combination can be grabbed\n"
               "       zabro-e2e state              print the modifier state of the keyboard\n"
               "       zabro-e2e bind MODBIT KEYSYM add the key to modifier MODBIT (0-7)\n"
               "       zabro-e2e shot WINDOW FILE   save a screenshot of a window (0: the screen)\n"
               "MODS: X modifier bits (Shift 1, Lock 2, Control 4, Mod1 8, Mod2 16 ...).\n",
               stderr);
    return 2;
}

struct Connection {
    Connection() {
        c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            std::fputs("zabro-e2e: cannot open the display\n", stderr);
            std::exit(3);
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~Connection() { xcb_disconnect(c); }

    std::vector<xcb_keycode_t> Keycodes(const char* name) {
        const KeySym keysym = XStringToKeysym(name);
        const xcb_setup_t* setup = xcb_get_setup(c);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        auto* reply = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
        std::vector<xcb_keycode_t> codes;
        if (!reply || keysym == NoSymbol) return codes;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count; ++i)
            for (int col = 0; col < reply->keysyms_per_keycode; ++col)
                if (syms[i * reply->keysyms_per_keycode + col] == keysym) {
                    codes.push_back(xcb_keycode_t(setup->min_keycode + i));
                    break;
                }
        std::free(reply);
        return codes;
    }

    bool Grab(uint16_t mods, const std::vector<xcb_keycode_t>& codes) {
        bool all = !codes.empty();
        for (xcb_keycode_t code : codes) {
            auto* error = xcb_request_check(
                c, xcb_grab_key_checked(c, 1, root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
            if (error) all = false;
            std::free(error);
        }
        return all;
    }

    xcb_connection_t* c;
    xcb_window_t root;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if ((command == "grab" || command == "free") && argc == 4) {
        Connection x;
        const auto mods = uint16_t(std::strtoul(argv[2], nullptr, 0));
        const auto codes = x.Keycodes(argv[3]);
        const bool grabbed = x.Grab(mods, codes);
        if (command == "free") return grabbed ? 0 : 1;
        if (!grabbed) return 1;
        std::puts("ready");
        std::fflush(stdout);
        for (;;) pause();
    }
    if (command == "state" && argc == 2) {
        Connection x;
        auto* reply = xcb_query_pointer_reply(x.c, xcb_query_pointer(x.c, x.root), nullptr);
        std::printf("%u\n", reply ? unsigned(reply->mask) : 0u);
        std::free(reply);
        return 0;
    }
    if (command == "bind" && argc == 4) {
        Connection x;
        const int bit = std::atoi(argv[2]);
        const auto codes = x.Keycodes(argv[3]);
        auto* map = xcb_get_modifier_mapping_reply(x.c, xcb_get_modifier_mapping(x.c), nullptr);
        if (!map || codes.empty() || bit < 0 || bit > 7) return 1;
        const int per = map->keycodes_per_modifier;
        std::vector<xcb_keycode_t> table(xcb_get_modifier_mapping_keycodes(map),
                                         xcb_get_modifier_mapping_keycodes(map) + 8 * per);
        std::free(map);
        int slot = -1;
        for (int i = 0; i < per; ++i)
            if (table[bit * per + i] == 0) slot = i;
        if (slot < 0) return 1;
        table[bit * per + slot] = codes.front();
        for (;;) {
            auto* reply = xcb_set_modifier_mapping_reply(
                x.c, xcb_set_modifier_mapping(x.c, uint8_t(per), table.data()), nullptr);
            const int status = reply ? int(reply->status) : int(XCB_MAPPING_STATUS_FAILURE);
            std::free(reply);
            if (status != XCB_MAPPING_STATUS_BUSY) return status == XCB_MAPPING_STATUS_SUCCESS ? 0 : 1;
            usleep(100000);
        }
    }
    if (command == "shot" && argc == 4) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QGuiApplication app(argc, argv);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(std::strtoul(argv[2], nullptr, 0));
        return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
    }
    return Usage();
}
