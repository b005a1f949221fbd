/*
 * Reports when a system tray host appears or goes away. Under Wayland the job goes to the
 * StatusNotifier watch; under xcb a private X connection is opened, and a socket notifier runs
 * Drain from Qt's event loop whenever data arrives. Drain only decides whether something relevant
 * happened, then WatchOwner asks the server who owns the tray selection now. Changed is called for
 * later changes only, not for the state found at the start.
 */
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QSocketNotifier>
#include <cstdlib>
#include <string>

#include "desktop/TrayHostWatch.h"
#include "desktop/portal/StatusNotifierHostWatch.h"
#include "desktop/x11/XcbReply.h"

namespace {
// The tray host owns the selection _NET_SYSTEM_TRAY_S<screen>. A new host announces itself
// with a MANAGER client message to the root window; a host that ends destroys its window.
class X11TrayHostWatch : public TrayHostWatch {
public:
    // Takes over the connection, which the destructor closes.
    X11TrayHostWatch(xcb_connection_t* connection, int screenNumber, std::function<void(bool)> changed)
        : Connection(connection), Changed(std::move(changed)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
        Root = screens.data->root;
        Selection = Intern("_NET_SYSTEM_TRAY_S" + std::to_string(screenNumber));
        Manager = Intern("MANAGER");
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        // Asked for before the owner is read, so a host that starts in between still sends its
        // announcement here.
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &mask);
        Owner = WatchOwner();
        Notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(Connection), QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { Drain(); });
        xcb_flush(Connection);
    }

    ~X11TrayHostWatch() override {
        // The notifier has to go first, because closing the connection closes the descriptor it
        // watches.
        Notifier.reset();
        xcb_disconnect(Connection);
    }

private:
    // The 0 lets the server create the atom, so the selection can be named before a tray host has
    // ever run.
    xcb_atom_t Intern(const std::string& name) {
        auto reply = OwnReply(xcb_intern_atom_reply(
            Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
        return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    }

    // The current owner, with its destruction watched.
    xcb_window_t WatchOwner() {
        auto reply = OwnReply(
            xcb_get_selection_owner_reply(Connection, xcb_get_selection_owner(Connection, Selection), nullptr));
        const xcb_window_t owner = reply ? reply->owner : static_cast<xcb_window_t>(XCB_WINDOW_NONE);
        if (owner != XCB_WINDOW_NONE) {
            const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
            xcb_change_window_attributes(Connection, owner, XCB_CW_EVENT_MASK, &mask);
        }
        return owner;
    }

    void Drain() {
        bool recheck = false;
        // Errors of our own requests (a host gone meanwhile) are harmless.
        while (auto event = OwnReply(xcb_poll_for_event(Connection))) {
            // The top bit marks events sent by another client, as MANAGER messages are: 161
            // becomes 33, the client message type.
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event.get());
                // A MANAGER message is sent for other selections too; its second data word names
                // the one taken.
                recheck |= message->type == Manager && message->data.data32[1] == Selection;
            } else if (type == XCB_DESTROY_NOTIFY) {
                recheck |= reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window == Owner;
            }
        }
        if (xcb_connection_has_error(Connection)) {
            // The socket of a broken connection stays readable, so an enabled notifier would fire
            // without end.
            Notifier->setEnabled(false);
            return;
        }
        if (!recheck) return;
        const bool before = Owner != XCB_WINDOW_NONE;
        Owner = WatchOwner();
        xcb_flush(Connection);
        const bool now = Owner != XCB_WINDOW_NONE;
        // A host replaced by another reports true again, although before and now are equal; none
        // before and none now stays silent.
        if (now != before || now) Changed(now);
    }

    xcb_connection_t* Connection;
    std::function<void(bool)> Changed;
    xcb_window_t Root = XCB_WINDOW_NONE;
    xcb_window_t Owner = XCB_WINDOW_NONE;
    xcb_atom_t Selection = XCB_ATOM_NONE;
    xcb_atom_t Manager = XCB_ATOM_NONE;
    std::unique_ptr<QSocketNotifier> Notifier;
};
}  // namespace

std::unique_ptr<TrayHostWatch> WatchTrayHost(std::function<void(bool available)> changed) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return WatchStatusNotifierHost(std::move(changed));
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        // xcb_connect returns an object even on failure, and it must be released.
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::make_unique<X11TrayHostWatch>(connection, screenNumber, std::move(changed));
}
