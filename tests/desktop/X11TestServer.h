/*
 * Gives a test an X server of its own and a second client that plays the user at the keyboard. The
 * server object starts the process, learns its display number through a pipe and passes that
 * display to the programs it runs. The client connects with the same display string, so it is
 * created after the server and, declared later, is destroyed before it. Injected input ends with a
 * round trip, so the server has handled it when the call returns; WaitUntil then lets the
 * program's own event loop catch up.
 */
#pragma once
// A private Xvfb for one test, and an XTest "keyboard" on it. The server is stopped by its pid.
#include "desktop/x11/X11Keymap.h"
#include "tests/support/QuietSpawn.h"

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>
// xkb.h names a field "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <fcntl.h>
#include <poll.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this; the server process gets the test's environment
// through it.
extern char** environ;

// Owns the server process: Pid is above 0 from a successful start until Stop. Copying is off
// because two objects would otherwise kill and reap the same pid.
class X11TestServer {
public:
    // Failure is not thrown: without a pipe, a process or a display number, Running() stays false,
    // and the test has to ask for it.
    X11TestServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        // -noreset: the server would otherwise reset, refusing connections for a moment, whenever
        // its last client leaves.
        std::vector<std::string> args = {"Xvfb",     "-displayfd", fd,  "-nolisten", "tcp",
                                         "-noreset", "-screen",    "0", "640x480x24"};
        // These pointers lead into the strings of args, so args must not change until the process
        // has been started. The list ends with a null pointer, as exec-style calls expect.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        Pid = SpawnQuiet("Xvfb", argv.data(), environ, fds[0]);
        // The parent's copy of the write end must be closed. Otherwise a server that dies before
        // writing its number would give no end of file, and the loop below would sit out its full
        // time limit.
        close(fds[1]);
        std::string number;
        // Xvfb picks a free display and writes its number and a newline once it accepts clients.
        // Reading byte by byte, "5\n" gives number "5" and the display name ":5". The limit of
        // 20000 ms applies to each wait for a byte, not to the whole line.
        pollfd p = {fds[0], POLLIN, 0};
        char c = 0;
        while (Pid && poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) DisplayName = ":" + number;
    }
    ~X11TestServer() { Stop(); }
    X11TestServer(const X11TestServer&) = delete;
    X11TestServer& operator=(const X11TestServer&) = delete;

    // Can be called early by a test and again by the destructor: Pid = 0 turns the second call
    // into a no-op. waitpid blocks until the process has gone and reaps it, so no zombie is left.
    void Stop() {
        if (Pid > 0) {
            kill(Pid, SIGTERM);
            waitpid(Pid, nullptr, 0);
            Pid = 0;
        }
    }
    bool Running() const { return Pid > 0 && !DisplayName.empty(); }
    const std::string& Display() const { return DisplayName; }
    pid_t ServerPid() const { return Pid; }

    // Runs an X client program (setxkbmap …) against this server and waits for it.
    int Run(const QString& program, QStringList args) const {
        QProcess process;
        // The child gets a copy of the environment with DISPLAY replaced, so it changes the layout
        // of this server and not that of the user's session.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", QString::fromStdString(DisplayName));
        process.setProcessEnvironment(env);
        process.start(program, args);
        process.waitForFinished(20000);
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

private:
    pid_t Pid = 0;
    std::string DisplayName;
};

// Another X client: injects key presses through XTest, grabs keys, changes the mapping.
class X11TestClient {
public:
    // xcb_connect returns a connection object even when it fails, and that too must be
    // disconnected, so the destructor does it without a test. After a failure Root and XTestOpcode
    // stay 0.
    explicit X11TestClient(const std::string& display) {
        Connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(Connection)) return;
        Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
        static const char name[] = "XTEST";
        // The server assigns an extension's major opcode at run time, so it has to be asked for.
        // The length sent leaves out the terminating zero.
        auto* ext =
            xcb_query_extension_reply(Connection, xcb_query_extension(Connection, sizeof name - 1, name), nullptr);
        if (ext && ext->present) XTestOpcode = ext->major_opcode;
        std::free(ext);
    }
    ~X11TestClient() { xcb_disconnect(Connection); }
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    // Reads the mapping anew on each call, so the answer follows a layout change. The lowest
    // matching keycode wins; X keycodes start at 8, so 0 can mean that no key has the keysym in
    // its first four columns.
    xcb_keycode_t Keycode(uint32_t keysym) const {
        X11Keymap keymap(Connection);
        for (int code = 8; code < 256; ++code)
            for (int column = 0; column < 4; ++column)
                if (keymap.Keysym(xcb_keycode_t(code), column) == keysym) return xcb_keycode_t(code);
        return 0;
    }

    // Sends the XTest FakeInput request (minor opcode 2) as raw bytes. The field order gives 36
    // bytes without compiler padding, the size the protocol expects. The length may stay 0 because
    // XCB fills it in while sending.
    void Key(xcb_keycode_t keycode, bool down) {
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint8_t type, detail;
            uint16_t pad;
            uint32_t time, root;
            uint8_t pad1[8];
            int16_t x, y;
            uint8_t pad2[7];
            uint8_t device;
        } request = {XTestOpcode, 2,  0, uint8_t(down ? XCB_KEY_PRESS : XCB_KEY_RELEASE), keycode, 0, 0, 0, {}, 0,
                     0,           {}, 0};
        // XCB may use the two entries in front of the pointer it is given, so the request starts
        // at parts[2]. The empty parts[3] is the second of the two parts announced in protocol.
        iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        xcb_protocol_request_t protocol = {2, nullptr, XTestOpcode, 1};
        xcb_send_request(Connection, 0, parts + 2, &protocol);
        Sync();
    }

    // Presses the keys (modifiers first) and lets them go in reverse order.
    void Tap(std::vector<uint32_t> keysyms) {
        // All keycodes are looked up before the first press, so each key is released by the same
        // code that pressed it.
        std::vector<xcb_keycode_t> codes;
        for (uint32_t keysym : keysyms) codes.push_back(Keycode(keysym));
        for (auto code : codes) Key(code, true);
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) Key(*it, false);
    }
    void TapKeycode(std::vector<uint32_t> modifierKeysyms, xcb_keycode_t keycode) {
        for (uint32_t m : modifierKeysyms) Key(Keycode(m), true);
        Key(keycode, true);
        Key(keycode, false);
        for (auto it = modifierKeysyms.rbegin(); it != modifierKeysyms.rend(); ++it) Key(Keycode(*it), false);
    }

    // Tells whether the key combination is still free: the server refuses a grab that another
    // client already holds with the same key and modifiers.
    bool GrabKey(xcb_keycode_t keycode, uint16_t state) {
        auto* error = xcb_request_check(Connection, xcb_grab_key_checked(Connection, 1, Root, state, keycode,
                                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        if (!error) xcb_ungrab_key(Connection, keycode, Root, state);  // a probe leaves nothing behind
        Sync();
        return !error;
    }
    // Unlike GrabKey, this keeps the grab until the client disconnects, which makes the
    // combination taken for other clients. The checked request already waits for the server, so no
    // Sync is needed.
    bool HoldKey(xcb_keycode_t keycode, uint16_t state) {
        auto* error = xcb_request_check(Connection, xcb_grab_key_checked(Connection, 1, Root, state, keycode,
                                                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return !error;
    }

    // Locks the keyboard's layout group (0 is the first), as the group switch key does.
    void LockGroup(uint8_t group) {
        // A client has to announce its XKB version first; the server refuses its other XKB
        // requests until then.
        std::free(xcb_xkb_use_extension_reply(Connection, xcb_xkb_use_extension(Connection, 1, 0), nullptr));
        xcb_xkb_latch_lock_state(Connection, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, group, 0, 0, 0);
        Sync();
    }

    // Moves every key of the keysym to modifier row (0 Shift … 7 Mod5), out of every other row.
    void BindModifier(int row, uint32_t keysym) {
        auto* reply = xcb_get_modifier_mapping_reply(Connection, xcb_get_modifier_mapping(Connection), nullptr);
        if (!reply) return;
        const int per = reply->keycodes_per_modifier;
        // The table has eight rows of per keycodes, row r starting at r * per, with 0 for an
        // unused place. It is copied because the reply is freed next.
        std::vector<xcb_keycode_t> codes(xcb_get_modifier_mapping_keycodes(reply),
                                         xcb_get_modifier_mapping_keycodes(reply) + 8 * per);
        std::free(reply);
        std::vector<xcb_keycode_t> keys;
        X11Keymap keymap(Connection);
        for (int code = 8; code < 256; ++code)
            for (int column = 0; column < 4; ++column)
                if (keymap.Keysym(xcb_keycode_t(code), column) == keysym) {
                    // The break after this lists a key once, even if several of its columns hold
                    // the keysym.
                    keys.push_back(xcb_keycode_t(code));
                    break;
                }
        // Rebuilds the rows without empty places and without the keys being moved, so that these
        // end up in the requested row alone.
        std::vector<std::vector<xcb_keycode_t>> rows(8);
        for (int r = 0; r < 8; ++r)
            for (int i = 0; i < per; ++i)
                if (xcb_keycode_t code = codes[r * per + i];
                    code && std::find(keys.begin(), keys.end(), code) == keys.end())
                    rows[r].push_back(code);
        rows[row].insert(rows[row].end(), keys.begin(), keys.end());
        // The request needs rows of equal length, so shorter ones are padded with 0 to the
        // longest. If the longest has 2 keys, the table has 8 * 2 = 16 entries.
        size_t width = 0;
        for (const auto& r : rows) width = std::max(width, r.size());
        std::vector<xcb_keycode_t> table;
        for (auto& r : rows) {
            r.resize(width, 0);
            table.insert(table.end(), r.begin(), r.end());
        }
        std::free(xcb_set_modifier_mapping_reply(
            Connection, xcb_set_modifier_mapping(Connection, uint8_t(width), table.data()), nullptr));
        Sync();
    }

    // The mask also carries the mouse button bits. A failed query gives 0, the same as nothing
    // pressed.
    uint16_t ModifierState() {
        auto* reply = xcb_query_pointer_reply(Connection, xcb_query_pointer(Connection, Root), nullptr);
        const uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

    // The server handles a connection's requests in order, so once this reply is here, everything
    // sent before it has been processed. Waiting for the reply also flushes the output buffer.
    void Sync() { std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr)); }

    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;

private:
    uint8_t XTestOpcode = 0;
};

// Runs the event loop until the condition holds or the time is up.
// The loop waits for events as a program's does, so a socket notifier fires as soon as its
// connection has something (a tick wakes it to look at the condition again).
inline bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000) {
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(2);
    // The condition is checked before the clock, so one that already holds succeeds without
    // running the loop, and one that comes true during the last wait still counts.
    while (!done()) {
        if (timer.elapsed() > milliseconds) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
