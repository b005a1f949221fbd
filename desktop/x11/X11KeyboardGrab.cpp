// An active keyboard grab on Qt's own connection, so the key events keep reaching Qt. An
// active grab overrides every client's passive key grabs, the hotkeys of other programs
// included; with owner events the keys go to the focused window as before.
#include "desktop/KeyboardGrab.h"
#include "desktop/x11/X11Keymap.h"

#include <cstdlib>

namespace {
class X11KeyboardGrab : public KeyboardGrab {
public:
    explicit X11KeyboardGrab(xcb_connection_t* connection) : Connection(connection) {}
    ~X11KeyboardGrab() override {
        xcb_ungrab_keyboard(Connection, XCB_CURRENT_TIME);
        xcb_flush(Connection);
    }

private:
    xcb_connection_t* Connection;
};
}  // namespace

std::unique_ptr<KeyboardGrab> GrabKeyboard(uintptr_t nativeWindow) {
    xcb_connection_t* connection = QtXcbConnection();
    if (!connection || nativeWindow == 0) return nullptr;
    const xcb_grab_keyboard_cookie_t cookie =
        xcb_grab_keyboard(connection, 1, static_cast<xcb_window_t>(nativeWindow), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC,
                          XCB_GRAB_MODE_ASYNC);
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(connection, cookie, nullptr);
    const bool taken = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    if (!taken) return nullptr;
    return std::make_unique<X11KeyboardGrab>(connection);
}
