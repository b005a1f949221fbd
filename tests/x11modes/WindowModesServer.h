#pragma once
// A private Xvfb, optionally with the openbox window manager, and a client that reads back
// what the window manager made of a window. Every process is stopped by its pid.
#include "tests/desktop/X11TestServer.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

extern char** environ;

class WindowModesServer {
public:
    explicit WindowModesServer(bool withWindowManager) {
        if (!Xvfb.Running() || !withWindowManager) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "window-modes.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        Home = pattern;
        // openbox's files stay out of the user's home.
        std::vector<std::string> env = {"DISPLAY=" + Xvfb.Display(), "XDG_CONFIG_HOME=" + Home + "/config",
                                        "XDG_CACHE_HOME=" + Home + "/cache", "XDG_DATA_HOME=" + Home + "/data",
                                        "HOME=" + Home};
        for (char** e = environ; e && *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "DISPLAY" && !name.starts_with("XDG_") && name != "HOME") env.push_back(entry);
        }
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string arg0 = "openbox", arg1 = "--sm-disable";
        char* argv[] = {arg0.data(), arg1.data(), nullptr};
        Openbox = SpawnQuiet("openbox", argv, envp.data());
        if (Openbox) WaitForWindowManager();
    }
    ~WindowModesServer() {
        if (Openbox > 0) {
            kill(Openbox, SIGTERM);
            waitpid(Openbox, nullptr, 0);
        }
        Xvfb.Stop();
        if (!Home.empty()) std::filesystem::remove_all(Home);
    }
    WindowModesServer(const WindowModesServer&) = delete;
    WindowModesServer& operator=(const WindowModesServer&) = delete;

    bool Running() const { return Xvfb.Running(); }
    bool WindowManagerReady() const { return Ready; }
    const std::string& Display() const { return Xvfb.Display(); }

private:
    // openbox names its check window before it handles map requests, and a window mapped in
    // between is never managed: ready is when a probe window of ours is managed.
    void WaitForWindowManager() {
        xcb_connection_t* c = xcb_connect(Xvfb.Display().c_str(), nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const char name[] = "_NET_CLIENT_LIST";
        auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_window_t probe = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, 0, nullptr);
        for (int i = 0; atom && i < 400 && !Ready; ++i) {
            if (i % 10 == 0) {
                xcb_unmap_window(c, probe);
                xcb_map_window(c, probe);
            }
            usleep(20000);
            auto* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, screen->root, atom->atom, XCB_ATOM_WINDOW, 0, 1024), nullptr);
            if (reply && reply->format == 32) {
                const auto* w = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
                Ready = std::find(w, w + xcb_get_property_value_length(reply) / 4, probe) !=
                        w + xcb_get_property_value_length(reply) / 4;
            }
            std::free(reply);
        }
        std::free(atom);
        xcb_destroy_window(c, probe);
        xcb_disconnect(c);
    }

    X11TestServer Xvfb;
    pid_t Openbox = 0;
    std::string Home;
    bool Ready = false;
};

// What a window looks like from outside: found by its title among the window manager's clients.
class WindowProbe {
public:
    explicit WindowProbe(const std::string& display) {
        Connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(Connection)) return;
        Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    }
    ~WindowProbe() { xcb_disconnect(Connection); }
    WindowProbe(const WindowProbe&) = delete;
    WindowProbe& operator=(const WindowProbe&) = delete;

    xcb_atom_t Atom(const char* name) {
        auto* reply =
            xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

    std::vector<uint32_t> Property32(xcb_window_t w, const char* name, xcb_atom_t type) {
        auto* reply =
            xcb_get_property_reply(Connection, xcb_get_property(Connection, 0, w, Atom(name), type, 0, 1024), nullptr);
        std::vector<uint32_t> values;
        if (reply && reply->format == 32) {
            const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            values.assign(v, v + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    std::string Title(xcb_window_t w) {
        auto* reply = xcb_get_property_reply(
            Connection, xcb_get_property(Connection, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 256), nullptr);
        std::string title;
        if (reply)
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        return title;
    }

    // The managed window with this title, or 0.
    xcb_window_t Find(const std::string& title) {
        for (uint32_t w : Property32(Root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW))
            if (Title(w) == title) return w;
        return 0;
    }

    // A child of the root with this title, also where no window manager keeps a list.
    xcb_window_t FindTopLevel(const std::string& title) {
        auto* reply = xcb_query_tree_reply(Connection, xcb_query_tree(Connection, Root), nullptr);
        xcb_window_t found = 0;
        if (reply) {
            const xcb_window_t* children = xcb_query_tree_children(reply);
            for (int i = 0; i < xcb_query_tree_children_length(reply) && !found; ++i)
                if (Title(children[i]) == title) found = children[i];
        }
        std::free(reply);
        return found;
    }

    bool Maximized(xcb_window_t w) {
        const auto state = Property32(w, "_NET_WM_STATE", XCB_ATOM_ATOM);
        auto has = [&](const char* name) { return std::find(state.begin(), state.end(), Atom(name)) != state.end(); };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    // ICCCM WM_STATE: 3 iconic, 1 normal; and the X map state of the client window itself.
    bool Iconic(xcb_window_t w) {
        const auto state = Property32(w, "WM_STATE", Atom("WM_STATE"));
        return !state.empty() && state[0] == 3;
    }
    bool Viewable(xcb_window_t w) {
        auto* reply = xcb_get_window_attributes_reply(Connection, xcb_get_window_attributes(Connection, w), nullptr);
        const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(reply);
        return viewable;
    }
    xcb_window_t Focus() {
        auto* reply = xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr);
        const xcb_window_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }
    pid_t Pid(xcb_window_t w) {
        const auto pid = Property32(w, "_NET_WM_PID", XCB_ATOM_CARDINAL);
        return pid.empty() ? 0 : pid_t(pid[0]);
    }

    // The test program is ended by its _NET_WM_PID; one that sets none by closing its connection.
    void KillOwner(xcb_window_t w) {
        if (const pid_t pid = Pid(w); pid > 1) {
            kill(pid, SIGTERM);
        } else {
            xcb_kill_client(Connection, w);
            xcb_flush(Connection);
        }
    }

private:
    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;
};
