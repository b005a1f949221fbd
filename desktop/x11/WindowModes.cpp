#include "desktop/x11/WindowModes.h"

#include "desktop/x11/XcbReply.h"
#include "platform/WinExec.h"

#include <xcb/res.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Last: Xlib's macros (None, Bool, Status …) would clash with Qt's headers.
#include <X11/Xlib.h>

namespace {

constexpr uint32_t IconicState = 3;    // ICCCM WM_CHANGE_STATE
constexpr uint32_t NetWmStateAdd = 1;  // _NET_WM_STATE action
constexpr uint32_t SourcePager = 2;    // EWMH source indication: on the user's behalf
const char StartupIdVariable[] = "DESKTOP_STARTUP_ID=";

// The startup identifier the environment hook gave the start that is under way on this
// thread; the started hook of the same WinExec call takes it.
thread_local std::string PendingStartupId;

using PropertyReply = XcbReply<xcb_get_property_reply_t>;

PropertyReply GetProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    return OwnReply(xcb_get_property_reply(c, cookie, nullptr));
}

// The process of the X client that made the window, from the X-Resource extension's reply.
pid_t ClientPid(xcb_connection_t* c, xcb_res_query_client_ids_cookie_t cookie) {
    auto reply = OwnReply(xcb_res_query_client_ids_reply(c, cookie, nullptr));
    if (!reply) return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem; xcb_res_client_id_value_next(&it)) {
        // Each value names the kind of identifier it answers and how many bytes it holds.
        const auto& [clientId, length] = *it.data;
        if ((clientId.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && length >= 4)
            return pid_t(*xcb_res_client_id_value_value(it.data));
    }
    return 0;
}

xcb_res_query_client_ids_cookie_t AskClientPid(xcb_connection_t* c, xcb_window_t window) {
    const xcb_res_client_id_spec_t pidOfWindow = {window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &pidOfWindow);
}

bool FirstCardinal(const PropertyReply& reply, uint32_t& value) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return false;
    std::memcpy(&value, xcb_get_property_value(reply.get()), 4);
    return true;
}

struct ProcessLinks {
    pid_t Parent = 0;
    pid_t Session = 0;
    unsigned long long StartTime = 0;  // clock ticks after boot
};

// Parent, session and start of a process from /proc/<pid>/stat; false when it is gone.
bool ReadProcessLinks(pid_t pid, ProcessLinks& links) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[1024];
    const ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return false;
    buffer[n] = '\0';
    // The command name in brackets may hold blanks and brackets: the fields follow the last ')'.
    const char* p = std::strrchr(buffer, ')');
    if (!p || p[1] != ' ' || !p[2]) return false;
    p += 3;                              // past ") " and the state letter
    unsigned long long fields[20] = {};  // the fields from the parent (4th) to the start time (22nd)
    for (unsigned long long& field : fields) {
        char* end = nullptr;
        field = std::strtoull(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    links.Parent = pid_t(fields[0]);
    links.Session = pid_t(fields[2]);
    links.StartTime = fields[18];
    return true;
}

// As IsProcessOrDescendant; ancestorStart, when known (not 0), spares the walk up the parents
// for every process older than the ancestor, which cannot descend from it.
bool Descends(pid_t pid, pid_t ancestor, unsigned long long ancestorStart) {
    if (pid <= 0 || ancestor <= 0) return false;
    if (pid == ancestor) return true;
    ProcessLinks links;
    if (!ReadProcessLinks(pid, links)) return false;
    if (links.Session == ancestor) return true;
    if (ancestorStart && links.StartTime < ancestorStart) return false;
    // A child that left the session: its parents, while they still run.
    for (int depth = 0; depth < 256 && links.Parent > 1; ++depth) {
        if (links.Parent == ancestor) return true;
        if (!ReadProcessLinks(links.Parent, links)) return false;
    }
    return false;
}

std::string HostPart() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string out;
    for (const char* p = host; *p; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '.' || *p == '-')
            out += *p;
    return out.empty() ? "localhost" : out;
}

std::unique_ptr<WindowModes> InstalledModes;

void UninstallWindowModes() {
    if (InstalledModes) InstalledModes->Uninstall();
    InstalledModes.reset();
}

}  // namespace

WindowModeActions ActionsForShowCode(unsigned showCode) {
    switch (showCode) {
    case SW_SHOWMINIMIZED: return {false, true, false};
    case SW_SHOWMAXIMIZED: return {true, false, false};
    case SW_SHOWNOACTIVATE: return {false, false, true};
    case SW_MINIMIZE: return {false, true, true};  // Windows activates the next window instead
    case SW_SHOWMINNOACTIVE: return {false, true, true};
    case SW_SHOWNA: return {false, false, true};
    default: return {};  // hidden, normal, shown as is
    }
}

void AdjustStartEnvironment(std::vector<std::string>& env, unsigned showCode, const std::string& startupId) {
    std::erase_if(env, [](const std::string& e) { return e.starts_with(StartupIdVariable); });
    if (ActionsForShowCode(showCode).NoActivate && !startupId.empty()) env.push_back(StartupIdVariable + startupId);
}

bool IsProcessOrDescendant(pid_t pid, pid_t ancestor) { return Descends(pid, ancestor, 0); }

struct WindowModes::Watch {
    pid_t Pid = 0;
    unsigned long long StartTime = 0;  // of the started process; 0 when it has already ended
    WindowModeActions Actions;
    std::string StartupId;
    std::chrono::steady_clock::time_point Deadline;
};

WindowModes::WindowModes(std::string displayName, int watchMilliseconds)
    : DisplayName(std::move(displayName)),
      WatchMilliseconds(watchMilliseconds),
      Context(std::make_unique<QObject>()),
      DeadlineTimer(std::make_unique<QTimer>()) {
    DeadlineTimer->setSingleShot(true);
    QObject::connect(DeadlineTimer.get(), &QTimer::timeout, Context.get(), [this] { ExpireWatches(); });
}

WindowModes::~WindowModes() {
    Uninstall();
    Disconnect();
}

void WindowModes::Install() {
    SetSpawnEnvironmentHook([this](std::vector<std::string>& env, unsigned showCode) {
        PendingStartupId = PrepareEnvironment(env, showCode);
    });
    SetProcessStartedHook([this](pid_t pid, unsigned showCode) {
        Started(pid, showCode, PendingStartupId);
        PendingStartupId.clear();
    });
    Installed = true;
}

void WindowModes::Uninstall() {
    if (!Installed) return;
    SetSpawnEnvironmentHook(nullptr);
    SetProcessStartedHook(nullptr);
    Installed = false;
}

std::string WindowModes::PrepareEnvironment(std::vector<std::string>& env, unsigned showCode) {
    std::string id;
    if (ActionsForShowCode(showCode).NoActivate) {
        // <unique>_TIME<timestamp>: the time 0 asks the window manager not to focus the window.
        id = "Zabro-" + std::to_string(getpid()) + "-" + std::to_string(++StartCounter) + "-" + HostPart() + "_TIME0";
    }
    AdjustStartEnvironment(env, showCode, id);
    // The new windows of a program that ignores the identifier must be seen from their
    // creation on, so the watch is set up before the program starts (on the GUI thread only,
    // where the connection lives; elsewhere the identifier is all there is).
    if (!id.empty() && OnOwnThread() && (Connection || Connect())) {
        SelectRootEvents();
        OwnReply(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
        QueueDisconnect();  // when the start fails, nothing is left watching
    }
    return id;
}

bool WindowModes::OnOwnThread() const { return QThread::currentThread() == Context->thread(); }

void WindowModes::SelectRootEvents() {
    // New top-level windows are seen as they are created, before the window manager maps them.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &mask);
}

void WindowModes::Started(pid_t pid, unsigned showCode, const std::string& startupId) {
    const WindowModeActions actions = ActionsForShowCode(showCode);
    if (!actions.Maximize && !actions.Iconify && !actions.NoActivate) return;
    // The modes that do not activate watch at once, so no window is created unseen.
    if (actions.NoActivate && Connection && OnOwnThread()) {
        Begin(pid, actions, startupId);
        return;
    }
    QMetaObject::invokeMethod(
        Context.get(), [this, pid, actions, startupId] { Begin(pid, actions, startupId); }, Qt::QueuedConnection);
}

void WindowModes::Begin(pid_t pid, const WindowModeActions& actions, const std::string& startupId) {
    if (!Connection && !Connect()) return;
    std::vector<xcb_window_t> current;
    if (Watches.empty()) {
        if (!WindowManagerRuns()) {
            QueueDisconnect();
            return;
        }
        // Select first, then read: no change of the list falls between the two.
        SelectRootEvents();
        ClientList = ReadClientList();
        current = ClientList;
    } else {
        current = ReadClientList();
    }
    auto watch = std::make_unique<Watch>();
    watch->Pid = pid;
    if (ProcessLinks links; ReadProcessLinks(pid, links)) watch->StartTime = links.StartTime;
    watch->Actions = actions;
    watch->StartupId = startupId;
    watch->Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WatchMilliseconds);
    Watch* added = watch.get();
    Watches.push_back(std::move(watch));
    ScheduleDeadline();
    // The window may be there already; only this watch has not looked at the list yet.
    CheckWindows(current, added);
    ProcessEvents();  // the round trips may have queued events the notifier will not report
}

void WindowModes::Finish(Watch* watch) {
    std::erase_if(Watches, [watch](const std::unique_ptr<Watch>& w) { return w.get() == watch; });
    if (!Watches.empty()) {
        ScheduleDeadline();
        return;
    }
    DeadlineTimer->stop();
    if (Connection) {
        const uint32_t none = 0;
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &none);
        xcb_flush(Connection);
    }
    QueueDisconnect();
}

void WindowModes::ExpireWatches() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Watch*> expired;
    for (const auto& w : Watches)
        if (w->Deadline <= now) expired.push_back(w.get());
    for (Watch* w : expired) Finish(w);
    if (!Watches.empty()) ScheduleDeadline();
}

void WindowModes::ScheduleDeadline() {
    if (Watches.empty()) {
        DeadlineTimer->stop();
        return;
    }
    auto next = Watches.front()->Deadline;
    for (const auto& w : Watches) next = std::min(next, w->Deadline);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    DeadlineTimer->start(int(std::max<long long>(0, left.count()) + 1));
}

bool WindowModes::Connect() {
    Connection = xcb_connect(DisplayName.empty() ? nullptr : DisplayName.c_str(), nullptr);
    if (xcb_connection_has_error(Connection)) {
        xcb_disconnect(Connection);
        Connection = nullptr;
        return false;
    }
    Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    struct Name {
        const char* text;
        xcb_atom_t* atom;
    } names[] = {{"_NET_CLIENT_LIST", &AtomClientList},
                 {"_NET_WM_PID", &AtomWmPid},
                 {"_NET_WM_STATE", &AtomWmState},
                 {"_NET_WM_STATE_MAXIMIZED_VERT", &AtomMaxVert},
                 {"_NET_WM_STATE_MAXIMIZED_HORZ", &AtomMaxHorz},
                 {"WM_CHANGE_STATE", &AtomChangeState},
                 {"_NET_SUPPORTING_WM_CHECK", &AtomSupportingCheck},
                 {"_NET_STARTUP_ID", &AtomStartupId},
                 {"_NET_WM_USER_TIME", &AtomUserTime}};
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const Name& n : names)
        cookies.push_back(xcb_intern_atom(Connection, 0, uint16_t(std::strlen(n.text)), n.text));
    for (size_t i = 0; i < cookies.size(); ++i) {
        auto reply = OwnReply(xcb_intern_atom_reply(Connection, cookies[i], nullptr));
        *names[i].atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }
    // Client identifiers came with version 1.2 of the extension.
    HasClientIds = false;
    if (const xcb_query_extension_reply_t* ext = xcb_get_extension_data(Connection, &xcb_res_id); ext && ext->present) {
        auto version =
            OwnReply(xcb_res_query_version_reply(Connection, xcb_res_query_version(Connection, 1, 2), nullptr));
        HasClientIds =
            version && (version->server_major > 1 || (version->server_major == 1 && version->server_minor >= 2));
    }
    Notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(Connection), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Context.get(), [this] { ProcessEvents(); });
    return true;
}

void WindowModes::QueueDisconnect() {
    // Never from inside the notifier's own signal: the connection goes from the event loop.
    if (DisconnectQueued) return;
    DisconnectQueued = true;
    QMetaObject::invokeMethod(
        Context.get(),
        [this] {
            DisconnectQueued = false;
            if (Watches.empty()) Disconnect();
        },
        Qt::QueuedConnection);
}

void WindowModes::Disconnect() {
    Watches.clear();
    DeadlineTimer->stop();
    ClientList.clear();
    Notifier.reset();
    if (Connection) {
        // A round trip first: the server may drop requests it has not read from a closed
        // connection, the window manager's messages among them.
        if (!xcb_connection_has_error(Connection))
            OwnReply(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
        xcb_disconnect(Connection);
    }
    Connection = nullptr;
}

bool WindowModes::WindowManagerRuns() {
    // EWMH: the root names a window that names itself.
    uint32_t check = 0, self = 0;
    auto rootReply =
        GetProperty(Connection, xcb_get_property(Connection, 0, Root, AtomSupportingCheck, XCB_ATOM_WINDOW, 0, 1));
    if (!FirstCardinal(rootReply, check) || !check) return false;
    auto selfReply =
        GetProperty(Connection, xcb_get_property(Connection, 0, check, AtomSupportingCheck, XCB_ATOM_WINDOW, 0, 1));
    if (!FirstCardinal(selfReply, self) || self != check) return false;
    // The window manager's own windows (its frames) come from the client that made this one.
    WindowManagerClient = check & ~xcb_get_setup(Connection)->resource_id_mask;
    return true;
}

void WindowModes::ProcessEvents() {
    while (Connection) {
        auto event = OwnReply(xcb_poll_for_event(Connection));
        if (!event) break;
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event.get());
            if (created->parent == Root && !created->override_redirect) WindowCreated(created->window);
            continue;
        }
        if (type != XCB_PROPERTY_NOTIFY) continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (change->window != Root || change->atom != AtomClientList || Watches.empty()) continue;
        std::vector<xcb_window_t> list = ReadClientList();
        std::vector<xcb_window_t> added;
        for (xcb_window_t w : list)
            if (std::find(ClientList.begin(), ClientList.end(), w) == ClientList.end()) added.push_back(w);
        ClientList = std::move(list);
        CheckWindows(added, nullptr);
    }
    if (Connection && xcb_connection_has_error(Connection)) {
        // The server went away: nothing left to watch.
        Watches.clear();
        DeadlineTimer->stop();
        if (Notifier) Notifier->setEnabled(false);
        QueueDisconnect();
    }
}

std::vector<xcb_window_t> WindowModes::ReadClientList() {
    auto reply =
        GetProperty(Connection, xcb_get_property(Connection, 0, Root, AtomClientList, XCB_ATOM_WINDOW, 0, 1 << 16));
    if (!reply || reply->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
}

WindowModes::Watch* WindowModes::OwnerOf(pid_t pid, const std::string& startupId, Watch* only) {
    for (const auto& w : Watches) {
        if (only && w.get() != only) continue;
        const bool byPid = pid > 0 && Descends(pid, w->Pid, w->StartTime);
        const bool byId = !w->StartupId.empty() && startupId == w->StartupId;
        if (byPid || byId) return w.get();
    }
    return nullptr;
}

void WindowModes::WindowCreated(xcb_window_t window) {
    // A program that ignores its startup identifier would take the focus when its window is
    // mapped: the window tells the window manager otherwise before that, as the identifier's
    // time 0 asks. Only the client's process can tell whose window it is this early.
    if (!HasClientIds ||
        std::none_of(Watches.begin(), Watches.end(), [](const auto& w) { return w->Actions.NoActivate; }))
        return;
    if (WindowManagerClient && (window & ~xcb_get_setup(Connection)->resource_id_mask) == WindowManagerClient) return;
    Watch* owner = OwnerOf(ClientPid(Connection, AskClientPid(Connection, window)), {}, nullptr);
    if (!owner || !owner->Actions.NoActivate) return;
    const uint32_t never = 0;
    xcb_change_property(Connection, XCB_PROP_MODE_REPLACE, window, AtomUserTime, XCB_ATOM_CARDINAL, 32, 1, &never);
    xcb_flush(Connection);
}

void WindowModes::CheckWindows(const std::vector<xcb_window_t>& windows, Watch* only) {
    if (windows.empty() || Watches.empty()) return;
    bool wantStartupIds = false;
    for (const auto& w : Watches)
        if ((!only || w.get() == only) && !w->StartupId.empty()) wantStartupIds = true;

    // All requests first, then the replies: one round trip for the whole list.
    std::vector<xcb_res_query_client_ids_cookie_t> clientCookies;
    std::vector<xcb_get_property_cookie_t> pidCookies, idCookies;
    for (xcb_window_t w : windows) {
        if (HasClientIds) clientCookies.push_back(AskClientPid(Connection, w));
        pidCookies.push_back(xcb_get_property(Connection, 0, w, AtomWmPid, XCB_ATOM_CARDINAL, 0, 1));
        if (wantStartupIds)
            idCookies.push_back(xcb_get_property(Connection, 0, w, AtomStartupId, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    }
    std::vector<std::pair<xcb_window_t, Watch*>> matches;
    for (size_t i = 0; i < windows.size(); ++i) {
        // The client's process where the server knows it (a remote client's it does not), else
        // what the window says of itself.
        pid_t pid = HasClientIds ? ClientPid(Connection, clientCookies[i]) : 0;
        uint32_t windowPid = 0;
        if (FirstCardinal(GetProperty(Connection, pidCookies[i]), windowPid) && pid <= 0) pid = pid_t(windowPid);
        std::string startupId;
        if (wantStartupIds) {
            auto reply = GetProperty(Connection, idCookies[i]);
            if (reply && reply->format == 8)
                startupId.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 size_t(xcb_get_property_value_length(reply.get())));
        }
        Watch* owner = OwnerOf(pid, startupId, only);
        // A window is one program's, and a program's first window is the one.
        if (owner && std::none_of(matches.begin(), matches.end(), [owner](const auto& m) { return m.second == owner; }))
            matches.emplace_back(windows[i], owner);
    }
    for (const auto& [window, watch] : matches) {
        Apply(window, watch->Actions);
        Finish(watch);
    }
}

void WindowModes::Apply(xcb_window_t window, const WindowModeActions& actions) {
    if (actions.Maximize) SendToRoot(window, AtomWmState, {NetWmStateAdd, AtomMaxVert, AtomMaxHorz, SourcePager, 0});
    if (actions.Iconify) SendToRoot(window, AtomChangeState, {IconicState, 0, 0, 0, 0});
    xcb_flush(Connection);
}

void WindowModes::SendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = type;
    std::copy(std::begin(data), std::end(data), message.data.data32);
    xcb_send_event(Connection, 0, Root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

void InstallWindowModes() {
    if (InstalledModes || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    std::string display;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->display())
        display = XDisplayString(x11->display());
    InstalledModes = std::make_unique<WindowModes>(display);
    InstalledModes->Install();
    qAddPostRoutine(UninstallWindowModes);
}
