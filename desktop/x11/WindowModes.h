#pragma once
// Window modes of started programs on X11. No process start carries a show code here, so the
// mode is applied the way launchers do it, through the window manager (EWMH). After the start a
// watch runs for a few seconds from the event loop (never inside the start itself) for the
// program's first new top-level window: one whose X client is the started process or one of
// its descendants (the client's process as the server knows it, through the X-Resource
// extension; where that is missing, the window's _NET_WM_PID), or that carries the startup
// identifier the start was given.
// - maximised and minimised: once the window manager lists the window, it is maximised
//   (_NET_WM_STATE) or iconified (WM_CHANGE_STATE);
// - the modes that do not activate: the program gets a startup notification identifier with
//   the time 0 (DESKTOP_STARTUP_ID ending in "_TIME0"), which toolkits hand on as the window's
//   _NET_WM_USER_TIME 0, so the window manager does not give it the focus; for programs that
//   do not, the window gets _NET_WM_USER_TIME 0 as soon as it is created, before it is mapped.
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
    bool Maximize = false;
    bool Iconify = false;
    bool NoActivate = false;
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

    int ActiveWatches() const { return int(Watches.size()); }
    bool Connected() const { return Connection != nullptr; }

private:
    struct Watch;

    void Begin(pid_t pid, const WindowModeActions& actions, const std::string& startupId);
    void Finish(Watch* watch);
    void ExpireWatches();
    void ScheduleDeadline();
    bool Connect();
    bool OnOwnThread() const;
    void SelectRootEvents();
    void QueueDisconnect();
    void Disconnect();
    bool WindowManagerRuns();
    void ProcessEvents();
    std::vector<xcb_window_t> ReadClientList();
    Watch* OwnerOf(pid_t pid, const std::string& startupId, Watch* only);
    void WindowCreated(xcb_window_t window);
    void CheckWindows(const std::vector<xcb_window_t>& windows, Watch* only);
    void Apply(xcb_window_t window, const WindowModeActions& actions);
    void SendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]);

    std::string DisplayName;
    int WatchMilliseconds;
    std::atomic<unsigned> StartCounter = 0;
    bool Installed = false;
    std::unique_ptr<QObject> Context;       // receiver of the queued calls; they die with it
    std::unique_ptr<QTimer> DeadlineTimer;  // runs only while a watch does, for the nearest end

    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;
    bool HasClientIds = false;         // the X-Resource extension names a window's client process
    uint32_t WindowManagerClient = 0;  // the resource base of the window manager's windows
    xcb_atom_t AtomClientList = 0, AtomWmPid = 0, AtomWmState = 0, AtomMaxVert = 0, AtomMaxHorz = 0,
               AtomChangeState = 0, AtomSupportingCheck = 0, AtomStartupId = 0, AtomUserTime = 0;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::vector<xcb_window_t> ClientList;  // as last seen, to find the windows that are new
    std::vector<std::unique_ptr<Watch>> Watches;
    bool DisconnectQueued = false;
};
