// A small X client that maps one top-level window, as a toolkit program would: it names the
// window, sets _NET_WM_PID and WM_CLIENT_MACHINE, and takes a startup notification identifier
// from DESKTOP_STARTUP_ID (_NET_STARTUP_ID, and _NET_WM_USER_TIME from its "_TIME<n>" end).
// Usage: window_modes_testapp [--fork] [--plain] [--stay SECONDS] TITLE
//   --fork   fork first; the parent exits and the child maps the window once it is orphaned
//   --plain  as an old X program: no _NET_WM_PID, and DESKTOP_STARTUP_ID is not looked at
//   --stay   how long the window stays before the program exits (default 30), so a test that
//            fails half-way leaves nothing running for long
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

void SetText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, uint32_t(text.size()), text.data());
}

void SetCardinal(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, uint32_t value) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, XCB_ATOM_CARDINAL, 32, 1, &value);
}

}  // namespace

int main(int argc, char** argv) {
    bool forkFirst = false;
    bool plain = false;
    long stay = 30;
    std::string title;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--fork")) {
            forkFirst = true;
        } else if (!strcmp(argv[i], "--plain")) {
            plain = true;
        } else if (!strcmp(argv[i], "--stay") && i + 1 < argc) {
            stay = strtol(argv[++i], nullptr, 10);
        } else {
            title = argv[i];
        }
    }
    if (title.empty()) title = "window_modes_testapp";

    if (forkFirst) {
        const pid_t parent = getpid();
        const pid_t child = fork();
        if (child < 0) return 1;
        if (child > 0) return 0;
        // Map only once the started process is gone, so its children are all that is left.
        for (int i = 0; i < 2000 && getppid() == parent; ++i) usleep(1000);
    }

    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t w = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 10, 10, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    const xcb_atom_t utf8 = Atom(c, "UTF8_STRING");
    SetText(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, title);
    SetText(c, w, Atom(c, "_NET_WM_NAME"), utf8, title);
    const std::string wmClass = std::string("window_modes_testapp") + '\0' + "WindowModesTestApp" + '\0';
    SetText(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    SetText(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
    if (!plain) SetCardinal(c, w, Atom(c, "_NET_WM_PID"), uint32_t(getpid()));
    // WM_HINTS: input true, so the window manager may give it the focus.
    const uint32_t hints[9] = {1, 1, 1, 0, 0, 0, 0, 0, 0};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);

    if (const char* id = getenv("DESKTOP_STARTUP_ID"); id && *id && !plain) {
        const std::string startupId = id;
        SetText(c, w, Atom(c, "_NET_STARTUP_ID"), utf8, startupId);
        const size_t at = startupId.rfind("_TIME");
        if (at != std::string::npos) {
            char* end = nullptr;
            const unsigned long time = strtoul(startupId.c_str() + at + 5, &end, 10);
            if (end && *end == '\0') SetCardinal(c, w, Atom(c, "_NET_WM_USER_TIME"), uint32_t(time));
        }
        unsetenv("DESKTOP_STARTUP_ID");  // as toolkits do: it belongs to this start only
    }

    if (plain) {
        // Xt programs wait for the server between creating their window and mapping it (atoms,
        // resources): a round trip.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }
    xcb_map_window(c, w);
    xcb_flush(c);

    const time_t end = time(nullptr) + stay;
    pollfd p = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (time(nullptr) < end) {
        poll(&p, 1, 200);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) free(event);
        if (xcb_connection_has_error(c)) break;
    }
    xcb_disconnect(c);
    return 0;
}
