// The end-to-end tests' X client: holds a key combination as another program would, tells
// whether a combination is free, shows the modifier state, binds a key to a modifier, and
// takes screenshots, watches the focus, locks a layout group and taps keys by keycode.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

// After Qt's headers: Xlib's macros (Bool, Status …) would clash with them.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// xkb.h names a field "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs(
        "usage: zabro-e2e grab MODS KEYSYM   hold the combination until killed (prints \"ready\")\n"
        "       zabro-e2e free MODS KEYSYM   exit 0 when the combination can be grabbed\n"
        "       zabro-e2e state              print the modifier state of the keyboard\n"
        "       zabro-e2e bind MODBIT KEYSYM add the key to modifier MODBIT (0-7)\n"
        "       zabro-e2e shot WINDOW FILE   save a screenshot of a window (0: the screen)\n"
        "       zabro-e2e focus-watch WINDOW print \"lost\" whenever WINDOW loses the focus (\"ready\" first)\n"
        "       zabro-e2e lock-group GROUP   lock the keyboard's layout group (0: the first)\n"
        "       zabro-e2e tap MODS KEYCODE   press and release a key by its keycode, MODS held\n"
        "       zabro-e2e colourful WINDOW X Y W H  print how many pixels of the area are of a strong\n"
        "                                    colour (an icon; not text, frames or a pale selection)\n"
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
        auto* reply =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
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
            auto* reply =
                xcb_set_modifier_mapping_reply(x.c, xcb_set_modifier_mapping(x.c, uint8_t(per), table.data()), nullptr);
            const int status = reply ? int(reply->status) : int(XCB_MAPPING_STATUS_FAILURE);
            std::free(reply);
            if (status != XCB_MAPPING_STATUS_BUSY) return status == XCB_MAPPING_STATUS_SUCCESS ? 0 : 1;
            usleep(100000);
        }
    }
    if (command == "focus-watch" && argc == 3) {
        Connection x;
        const auto window = xcb_window_t(std::strtoul(argv[2], nullptr, 0));
        const uint32_t mask = XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_change_window_attributes(x.c, window, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
        std::puts("ready");
        std::fflush(stdout);
        while (xcb_generic_event_t* event = xcb_wait_for_event(x.c)) {
            if ((event->response_type & 0x7f) == XCB_FOCUS_OUT) {
                auto* out = reinterpret_cast<xcb_focus_out_event_t*>(event);
                // A key grab moves the focus for the time of the press only (mode Grab): not a loss.
                if ((out->mode == XCB_NOTIFY_MODE_NORMAL || out->mode == XCB_NOTIFY_MODE_WHILE_GRABBED) &&
                    out->detail != XCB_NOTIFY_DETAIL_POINTER && out->detail != XCB_NOTIFY_DETAIL_INFERIOR) {
                    std::puts("lost");
                    std::fflush(stdout);
                }
            }
            std::free(event);
        }
        return 0;
    }
    if (command == "lock-group" && argc == 3) {
        Connection x;
        std::free(xcb_xkb_use_extension_reply(x.c, xcb_xkb_use_extension(x.c, 1, 0), nullptr));
        xcb_xkb_latch_lock_state(x.c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, uint8_t(std::atoi(argv[2])), 0, 0, 0);
        std::free(xcb_get_input_focus_reply(x.c, xcb_get_input_focus(x.c), nullptr));
        return 0;
    }
    if (command == "tap" && argc == 4) {
        // Through xdotool's own keysym lookup a key of another group would be a remapped
        // spare key, not the key a user presses.
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 3;
        const auto mods = std::strtoul(argv[2], nullptr, 0);
        const struct {
            unsigned bit;
            KeySym key;
        } modifiers[] = {{1, XK_Shift_L}, {4, XK_Control_L}, {8, XK_Alt_L}, {64, XK_Super_L}};
        std::vector<KeyCode> held;
        for (const auto& m : modifiers)
            if (mods & m.bit) held.push_back(XKeysymToKeycode(display, m.key));
        for (KeyCode code : held) XTestFakeKeyEvent(display, code, True, 0);
        const auto keycode = KeyCode(std::strtoul(argv[3], nullptr, 0));
        XTestFakeKeyEvent(display, keycode, True, 0);
        XTestFakeKeyEvent(display, keycode, False, 0);
        for (auto it = held.rbegin(); it != held.rend(); ++it) XTestFakeKeyEvent(display, *it, False, 0);
        XSync(display, False);
        XCloseDisplay(display);
        return 0;
    }
    if (command == "shot" && argc == 4) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QGuiApplication app(argc, argv);
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(std::strtoul(argv[2], nullptr, 0));
        return !shot.isNull() && shot.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
    }
    if (command == "colourful" && argc == 7) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        QGuiApplication app(argc, argv);
        const QImage area = QGuiApplication::primaryScreen()
                                ->grabWindow(std::strtoul(argv[2], nullptr, 0), std::atoi(argv[3]), std::atoi(argv[4]),
                                             std::atoi(argv[5]), std::atoi(argv[6]))
                                .toImage();
        if (area.isNull()) return 1;
        int count = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const QColor colour = area.pixelColor(x, y);
                if (colour.hsvSaturation() > 128 && colour.value() > 96) ++count;
            }
        std::printf("%d\n", count);
        return 0;
    }
    return Usage();
}
