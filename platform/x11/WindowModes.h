#pragma once
// Window modes of started programs on X11. No process start carries a show code here, so the
// mode is applied the way launchers do it, through the window manager (EWMH):
// - maximised and minimised: after the start, the first new top-level client window whose
//   _NET_WM_PID is the started process or one of its descendants (or that carries the
//   startup identifier the start was given) is maximised (_NET_WM_STATE) or iconified
//   (WM_CHANGE_STATE), watched for a few seconds from the event loop, never inside the
//   start itself;
// - the modes that do not activate: the program gets a startup notification identifier with
//   the time 0 (DESKTOP_STARTUP_ID ending in "_TIME0"), so the window manager does not give
//   its window the focus.
// Without a window manager, or for a program that never maps a window, nothing happens.
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

class QObject;
class QSocketNotifier;
class QTimer;

// Connects the process start to the window modes, once, at start-up; nothing happens unless
// Qt runs on xcb. Undone when the application object goes.
void InstallWindowModes();

// What a show code asks of the started program's window.
struct WindowModeActions {
    bool maximize = false;
    bool iconify = false;
    bool noActivate = false;
};
WindowModeActions ActionsForShowCode(unsigned showCode);

// The started program's environment for a show code: an inherited DESKTOP_STARTUP_ID belongs to
// the start of this program, never to the next one, so it goes; the modes that do not activate
// get startupId instead (which should end in "_TIME0").
void AdjustStartEnvironment(std::vector<std::string>& env, unsigned showCode, const std::string& startupId);

// True when the process pid is ancestor, a process of ancestor's session, or a descendant by
// its parents. The session counts because WinExec makes every started program the leader of
// a session of its own, which its children keep even after the started process has ended and
// they were handed to init.
bool IsProcessOrDescendant(pid_t pid, pid_t ancestor);

class WindowModes {
public:
    static constexpr int DefaultWatchMilliseconds = 8000;

    // displayName: as for xcb_connect. The X connection is open only while a watch runs.
    explicit WindowModes(std::string displayName, int watchMilliseconds = DefaultWatchMilliseconds);
    ~WindowModes();
    WindowModes(const WindowModes&) = delete;
    WindowModes& operator=(const WindowModes&) = delete;

    // Sets WinExec's environment and started hooks to this object; Uninstall clears them.
    void Install();
    void Uninstall();

    // The environment hook: returns the startup identifier it gave the program (or empty).
    std::string PrepareEnvironment(std::vector<std::string>& env, unsigned showCode);
    // The started hook: only queues the watch, so the start returns at once. Any thread.
    // startupId: what PrepareEnvironment gave this start; a window that carries it as
    // _NET_STARTUP_ID is the program's too, even when it left the process tree.
    void Started(pid_t pid, unsigned showCode, const std::string& startupId = {});

    int ActiveWatches() const { return int(watches_.size()); }
    bool Connected() const { return connection_ != nullptr; }

private:
    struct Watch;

    void Begin(pid_t pid, const WindowModeActions& actions, const std::string& startupId);
    void Finish(Watch* watch);
    void ExpireWatches();
    void ScheduleDeadline();
    bool Connect();
    void QueueDisconnect();
    void Disconnect();
    bool WindowManagerRuns();
    void ProcessEvents();
    std::vector<xcb_window_t> ReadClientList();
    void CheckWindows(const std::vector<xcb_window_t>& windows, Watch* only);
    void Apply(xcb_window_t window, const WindowModeActions& actions);
    void SendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]);

    std::string displayName_;
    int watchMilliseconds_;
    std::atomic<unsigned> startCounter_ = 0;
    bool installed_ = false;
    std::unique_ptr<QObject> context_;  // receiver of the queued calls; they die with it
    std::unique_ptr<QTimer> deadlineTimer_;  // runs only while a watch does, for the nearest end

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t atomClientList_ = 0, atomWmPid_ = 0, atomWmState_ = 0, atomMaxVert_ = 0, atomMaxHorz_ = 0,
               atomChangeState_ = 0, atomSupportingCheck_ = 0, atomStartupId_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<xcb_window_t> clientList_;  // as last seen, to find the windows that are new
    std::vector<std::unique_ptr<Watch>> watches_;
    bool disconnectQueued_ = false;
};
