/*
 * Applies a requested show mode to a program started elsewhere, by finding its first window over
 * X11 and messaging the window manager. The two WinExec hooks feed it: one edits the child's
 * environment before the start, the other queues a watch once the pid is known. Begin then runs
 * from the event loop, opens the connection and compares the root's client list against the watch;
 * later changes arrive through ProcessEvents. A match or a passed deadline leads to Finish, and
 * the last one out queues the disconnect. Apart from the hooks and the start counter, the state
 * belongs to the event loop's thread and needs no lock.
 */
#include "platform/x11/WindowModes.h"

#include "platform/WinExec.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QObject>
#include <QSocketNotifier>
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

constexpr uint32_t IconicState = 3;            // ICCCM WM_CHANGE_STATE
constexpr uint32_t NetWmStateAdd = 1;          // _NET_WM_STATE action
constexpr uint32_t SourcePager = 2;            // EWMH source indication: on the user's behalf
const char StartupIdVariable[] = "DESKTOP_STARTUP_ID=";

// The startup identifier the environment hook gave the start that is under way on this
// thread; the started hook of the same WinExec call takes it.
thread_local std::string PendingStartupId;

// xcb allocates replies and events with malloc, so they must go back through free, not delete.
template <class Reply>
struct FreeReply {
    void operator()(Reply* r) const { std::free(r); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, FreeReply<xcb_get_property_reply_t>>;

// With no error pointer passed, a failed request simply yields null. That is an ordinary case
// here: a window can be destroyed between being listed and being asked about.
PropertyReply GetProperty(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    return PropertyReply(xcb_get_property_reply(c, cookie, nullptr));
}

// Leaves value untouched when it returns false, so callers initialise it first. The length is in
// bytes, hence 4 for one 32-bit item; an absent property has format 0 and fails the format test.
bool FirstCardinal(const PropertyReply& reply, uint32_t& value) {
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return false;
    std::memcpy(&value, xcb_get_property_value(reply.get()), 4);
    return true;
}

struct ProcessLinks {
    pid_t parent = 0;
    pid_t session = 0;
    unsigned long long startTime = 0;  // clock ticks after boot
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
    // p now stands on the blank before the 4th field, which strtoull skips. For "42 (a) b) S 1 42
    // 42 ..." the last bracket is the one after b, and the first number read is the parent, 1.
    p += 3;  // past ") " and the state letter
    unsigned long long fields[20] = {};  // the fields from the parent (4th) to the start time (22nd)
    for (unsigned long long& field : fields) {
        char* end = nullptr;
        field = std::strtoull(p, &end, 10);
        if (end == p) return false;
        p = end;
    }
    // The index is the stat field number minus 4: parent is field 4, session field 6 and start
    // time field 22.
    links.parent = pid_t(fields[0]);
    links.session = pid_t(fields[2]);
    links.startTime = fields[18];
    return true;
}

// As IsProcessOrDescendant; ancestorStart, when known (not 0), spares the walk up the parents
// for every process older than the ancestor, which cannot descend from it.
bool Descends(pid_t pid, pid_t ancestor, unsigned long long ancestorStart) {
    if (pid <= 0 || ancestor <= 0) return false;
    if (pid == ancestor) return true;
    ProcessLinks links;
    if (!ReadProcessLinks(pid, links)) return false;
    if (links.session == ancestor) return true;
    // Strictly less: a child started within the same clock tick as the ancestor has an equal start
    // time and must still be walked.
    if (ancestorStart && links.startTime < ancestorStart) return false;
    // A child that left the session: its parents, while they still run.
    for (int depth = 0; depth < 256 && links.parent > 1; ++depth) {
        if (links.parent == ancestor) return true;
        // The pid is passed by value, so overwriting links with the parent's own data is fine and
        // moves the walk up one step.
        if (!ReadProcessLinks(links.parent, links)) return false;
    }
    return false;
}

// Keeps only letters, digits, dots and hyphens, so the host adds no blank or underscore to the
// identifier: "my_pc" becomes "mypc". A name with nothing left becomes "localhost".
std::string HostPart() {
    // Zero-filled and read with one byte less than its size, so the text stays terminated even
    // when a long name is cut.
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string out;
    for (const char* p = host; *p; ++p)
        if ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '.' || *p == '-')
            out += *p;
    return out.empty() ? "localhost" : out;
}

std::unique_ptr<WindowModes> Installed;

void UninstallWindowModes() {
    // The hooks capture the object's this pointer, so they are cleared before it is destroyed.
    if (Installed) Installed->Uninstall();
    Installed.reset();
}

}  // namespace

WindowModeActions ActionsForShowCode(unsigned showCode) {
    switch (showCode) {
    // The values are in the order maximize, iconify, noActivate. Only the last one affects the
    // environment; the first two are what make Started queue a watch.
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
    // Removal is unconditional, so a mode that does activate starts the program with no identifier
    // at all rather than with an inherited one.
    std::erase_if(env, [](const std::string& e) { return e.starts_with(StartupIdVariable); });
    if (ActionsForShowCode(showCode).noActivate && !startupId.empty()) env.push_back(StartupIdVariable + startupId);
}

bool IsProcessOrDescendant(pid_t pid, pid_t ancestor) { return Descends(pid, ancestor, 0); }

// One started program still waiting for its window. watches_ owns it; the raw Watch pointers
// passed around are valid only until Finish is called for them.
struct WindowModes::Watch {
    pid_t pid = 0;
    unsigned long long startTime = 0;  // of the started process; 0 when it has already ended
    WindowModeActions actions;
    std::string startupId;
    std::chrono::steady_clock::time_point deadline;
};

WindowModes::WindowModes(std::string displayName, int watchMilliseconds)
    : displayName_(std::move(displayName)),
      watchMilliseconds_(watchMilliseconds),
      context_(std::make_unique<QObject>()),
      deadlineTimer_(std::make_unique<QTimer>()) {
    deadlineTimer_->setSingleShot(true);
    QObject::connect(deadlineTimer_.get(), &QTimer::timeout, context_.get(), [this] { ExpireWatches(); });
}

WindowModes::~WindowModes() {
    // Hooks go first so that no further start can queue work; then the connection and the
    // remaining watches are dropped.
    Uninstall();
    Disconnect();
}

void WindowModes::Install() {
    SetSpawnEnvironmentHook([this](std::vector<std::string>& env, unsigned showCode) {
        // Overwrites whatever an earlier start on this thread left behind, so an identifier from a
        // start that never reached the started hook is not matched to the next program.
        PendingStartupId = PrepareEnvironment(env, showCode);
    });
    SetProcessStartedHook([this](pid_t pid, unsigned showCode) {
        Started(pid, showCode, PendingStartupId);
        PendingStartupId.clear();
    });
    installed_ = true;
}

void WindowModes::Uninstall() {
    // Without this check, destroying an object that was never installed would clear hooks that
    // another one had set.
    if (!installed_) return;
    SetSpawnEnvironmentHook(nullptr);
    SetProcessStartedHook(nullptr);
    installed_ = false;
}

std::string WindowModes::PrepareEnvironment(std::vector<std::string>& env, unsigned showCode) {
    std::string id;
    // The counter is atomic because starts may come from several threads. For process 100, its
    // third start and host "pc", the identifier ends in "-100-3-pc_TIME0"; for modes that activate
    // it stays empty.
    if (ActionsForShowCode(showCode).noActivate) {
        // <unique>_TIME<timestamp>: the time 0 asks the window manager not to focus the window.
        id = "Zabro-" + std::to_string(getpid()) + "-" + std::to_string(++startCounter_) + "-" + HostPart() + "_TIME0";
    }
    AdjustStartEnvironment(env, showCode, id);
    return id;
}

void WindowModes::Started(pid_t pid, unsigned showCode, const std::string& startupId) {
    const WindowModeActions actions = ActionsForShowCode(showCode);
    if (!actions.maximize && !actions.iconify) return;  // the startup identifier did all there is
    // The lambda copies its arguments, since it runs after this call has returned, on the thread
    // context_ lives in.
    QMetaObject::invokeMethod(
        context_.get(), [this, pid, actions, startupId] { Begin(pid, actions, startupId); }, Qt::QueuedConnection);
}

void WindowModes::Begin(pid_t pid, const WindowModeActions& actions, const std::string& startupId) {
    if (!connection_ && !Connect()) return;
    std::vector<xcb_window_t> current;
    if (watches_.empty()) {
        // Asked only for the first watch. A connection opened just for this start is given back
        // through the queue.
        if (!WindowManagerRuns()) {
            QueueDisconnect();
            return;
        }
        // Select first, then read: no change of the list falls between the two.
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        clientList_ = ReadClientList();
        current = clientList_;
    } else {
        // clientList_ is deliberately left alone: a window that is new since it was stored must
        // still show up as new in ProcessEvents, where the other watches get to see it.
        current = ReadClientList();
    }
    auto watch = std::make_unique<Watch>();
    watch->pid = pid;
    if (ProcessLinks links; ReadProcessLinks(pid, links)) watch->startTime = links.startTime;
    watch->actions = actions;
    watch->startupId = startupId;
    // The time counts from here, when the event loop gets to the start, not from the start itself.
    watch->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(watchMilliseconds_);
    Watch* added = watch.get();
    watches_.push_back(std::move(watch));
    ScheduleDeadline();
    // The window may be there already; only this watch has not looked at the list yet.
    CheckWindows(current, added);
    ProcessEvents();  // the round trips may have queued events the notifier will not report
}

// Destroys the watch, so the caller's pointer is dead on return. It is reached from inside
// ProcessEvents too, which is why the connection is only queued for closing.
void WindowModes::Finish(Watch* watch) {
    std::erase_if(watches_, [watch](const std::unique_ptr<Watch>& w) { return w.get() == watch; });
    if (!watches_.empty()) {
        ScheduleDeadline();
        return;
    }
    deadlineTimer_->stop();
    if (connection_) {
        // An empty event mask stops property notifications from the root while the connection
        // waits to be closed.
        const uint32_t none = 0;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &none);
        xcb_flush(connection_);
    }
    QueueDisconnect();
}

void WindowModes::ExpireWatches() {
    const auto now = std::chrono::steady_clock::now();
    // Collected first, because Finish erases from watches_ and would invalidate the loop's
    // iterators.
    std::vector<Watch*> expired;
    for (const auto& w : watches_)
        if (w->deadline <= now) expired.push_back(w.get());
    for (Watch* w : expired) Finish(w);
    // Also needed when nothing had expired: a coarse Qt timer may fire slightly early, and being
    // single-shot it would not fire again by itself.
    if (!watches_.empty()) ScheduleDeadline();
}

void WindowModes::ScheduleDeadline() {
    if (watches_.empty()) {
        deadlineTimer_->stop();
        return;
    }
    auto next = watches_.front()->deadline;
    for (const auto& w : watches_) next = std::min(next, w->deadline);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - std::chrono::steady_clock::now());
    // The cast drops the fraction, so one millisecond is added to avoid waking before the
    // deadline: 2.7 ms left becomes 2, then 3. A deadline already past gives 1.
    deadlineTimer_->start(int(std::max<long long>(0, left.count()) + 1));
}

bool WindowModes::Connect() {
    connection_ = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), nullptr);
    // xcb_connect returns an object even on failure, and that object has to be released with
    // xcb_disconnect as well.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return false;
    }
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    struct Name {
        const char* text;
        xcb_atom_t* atom;
    } names[] = {{"_NET_CLIENT_LIST", &atomClientList_},
                 {"_NET_WM_PID", &atomWmPid_},
                 {"_NET_WM_STATE", &atomWmState_},
                 {"_NET_WM_STATE_MAXIMIZED_VERT", &atomMaxVert_},
                 {"_NET_WM_STATE_MAXIMIZED_HORZ", &atomMaxHorz_},
                 {"WM_CHANGE_STATE", &atomChangeState_},
                 {"_NET_SUPPORTING_WM_CHECK", &atomSupportingCheck_},
                 {"_NET_STARTUP_ID", &atomStartupId_}};
    // All eight requests go out before the first reply is awaited, which costs one round trip
    // instead of eight.
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const Name& n : names)
        cookies.push_back(xcb_intern_atom(connection_, 0, uint16_t(std::strlen(n.text)), n.text));
    for (size_t i = 0; i < cookies.size(); ++i) {
        auto* reply = xcb_intern_atom_reply(connection_, cookies[i], nullptr);
        *names[i].atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
    }
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { ProcessEvents(); });
    return true;
}

void WindowModes::QueueDisconnect() {
    // Never from inside the notifier's own signal: the connection goes from the event loop.
    if (disconnectQueued_) return;
    disconnectQueued_ = true;
    QMetaObject::invokeMethod(
        context_.get(),
        [this] {
            disconnectQueued_ = false;
            // Checked again because Begin may have added a watch after the disconnect was queued;
            // the open connection is then kept and reused.
            if (watches_.empty()) Disconnect();
        },
        Qt::QueuedConnection);
}

void WindowModes::Disconnect() {
    watches_.clear();
    deadlineTimer_->stop();
    clientList_.clear();
    // The notifier watches a descriptor that xcb owns, so it has to go before xcb_disconnect
    // closes it.
    notifier_.reset();
    if (connection_) {
        // A round trip first: the server may drop requests it has not read from a closed
        // connection, the window manager's messages among them.
        if (!xcb_connection_has_error(connection_))
            std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        xcb_disconnect(connection_);
    }
    connection_ = nullptr;
}

bool WindowModes::WindowManagerRuns() {
    // EWMH: the root names a window that names itself.
    uint32_t check = 0, self = 0;
    auto rootReply = GetProperty(
        connection_, xcb_get_property(connection_, 0, root_, atomSupportingCheck_, XCB_ATOM_WINDOW, 0, 1));
    // The property on the root can outlive the window manager that set it. If the window it names
    // is gone, the second query gets no reply and the result is false; if the id was reused, the
    // self comparison fails.
    if (!FirstCardinal(rootReply, check) || !check) return false;
    auto selfReply = GetProperty(
        connection_, xcb_get_property(connection_, 0, check, atomSupportingCheck_, XCB_ATOM_WINDOW, 0, 1));
    return FirstCardinal(selfReply, self) && self == check;
}

// Drains the queue rather than handling one event, since the notifier only reports new data on the
// socket, not events xcb has already read.
void WindowModes::ProcessEvents() {
    while (connection_) {
        std::unique_ptr<xcb_generic_event_t, FreeReply<xcb_generic_event_t>> event(xcb_poll_for_event(connection_));
        if (!event) break;
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) continue;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        // Once the last watch has finished, the remaining events are still taken off the queue but
        // ignored.
        if (change->window != root_ || change->atom != atomClientList_ || watches_.empty()) continue;
        std::vector<xcb_window_t> list = ReadClientList();
        std::vector<xcb_window_t> added;
        // Only windows absent from the stored list are checked: {A, B} followed by {B, C} yields
        // C. If several changes were queued, the first read already returns the newest list and
        // later ones find nothing added.
        for (xcb_window_t w : list)
            if (std::find(clientList_.begin(), clientList_.end(), w) == clientList_.end()) added.push_back(w);
        clientList_ = std::move(list);
        CheckWindows(added, nullptr);
    }
    if (connection_ && xcb_connection_has_error(connection_)) {
        // The server went away: nothing left to watch.
        watches_.clear();
        deadlineTimer_->stop();
        // A dead socket stays readable and would trigger the notifier endlessly. It is disabled,
        // not deleted, because this may be running inside its signal.
        if (notifier_) notifier_->setEnabled(false);
        QueueDisconnect();
    }
}

std::vector<xcb_window_t> WindowModes::ReadClientList() {
    // The length counts 4-byte units, so up to 65536 windows are read.
    auto reply = GetProperty(
        connection_, xcb_get_property(connection_, 0, root_, atomClientList_, XCB_ATOM_WINDOW, 0, 1 << 16));
    if (!reply || reply->format != 32) return {};
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    return std::vector<xcb_window_t>(windows, windows + xcb_get_property_value_length(reply.get()) / 4);
}

// Matches windows to watches by process or startup identifier, then applies and finishes each
// match. only, when set, limits the search to that watch.
void WindowModes::CheckWindows(const std::vector<xcb_window_t>& windows, Watch* only) {
    if (windows.empty() || watches_.empty()) return;
    bool wantStartupIds = false;
    for (const auto& w : watches_)
        if ((!only || w.get() == only) && !w->startupId.empty()) wantStartupIds = true;

    // All requests first, then the replies: one round trip for the whole list.
    std::vector<xcb_get_property_cookie_t> pidCookies, idCookies;
    for (xcb_window_t w : windows) {
        pidCookies.push_back(xcb_get_property(connection_, 0, w, atomWmPid_, XCB_ATOM_CARDINAL, 0, 1));
        if (wantStartupIds)
            idCookies.push_back(xcb_get_property(connection_, 0, w, atomStartupId_, XCB_GET_PROPERTY_TYPE_ANY, 0, 64));
    }
    // Matches are only recorded during the loop, since finishing a watch there would change
    // watches_ while it is being iterated.
    std::vector<std::pair<xcb_window_t, Watch*>> matches;
    std::vector<Watch*> matched;
    for (size_t i = 0; i < windows.size(); ++i) {
        uint32_t windowPid = 0;
        const bool hasPid = FirstCardinal(GetProperty(connection_, pidCookies[i]), windowPid);
        std::string startupId;
        if (wantStartupIds) {
            auto reply = GetProperty(connection_, idCookies[i]);
            if (reply && reply->format == 8)
                startupId.assign(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 size_t(xcb_get_property_value_length(reply.get())));
        }
        for (const auto& w : watches_) {
            if (only && w.get() != only) continue;
            // A watch takes the first matching window only, so further windows of the same program
            // keep their own state, and no watch is finished twice below.
            if (std::find(matched.begin(), matched.end(), w.get()) != matched.end()) continue;
            const bool byPid = hasPid && windowPid && Descends(pid_t(windowPid), w->pid, w->startTime);
            // The empty test matters: a window without the property reads as an empty string and
            // would otherwise match every watch that has no identifier.
            const bool byId = !w->startupId.empty() && startupId == w->startupId;
            if (byPid || byId) {
                matches.emplace_back(windows[i], w.get());
                matched.push_back(w.get());
                break;  // a window is one program's
            }
        }
    }
    for (const auto& [window, watch] : matches) {
        // Apply comes first because Finish frees the watch that holds the actions.
        Apply(window, watch->actions);
        Finish(watch);
    }
}

void WindowModes::Apply(xcb_window_t window, const WindowModeActions& actions) {
    // One message can carry two state atoms, so both directions are maximised in a single request.
    if (actions.maximize) SendToRoot(window, atomWmState_, {NetWmStateAdd, atomMaxVert_, atomMaxHorz_, SourcePager, 0});
    if (actions.iconify) SendToRoot(window, atomChangeState_, {IconicState, 0, 0, 0, 0});
    xcb_flush(connection_);
}

void WindowModes::SendToRoot(xcb_window_t window, xcb_atom_t type, const uint32_t (&data)[5]) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    // The event is delivered to the root, but this field names the client window it is about.
    message.window = window;
    message.type = type;
    std::copy(std::begin(data), std::end(data), message.data.data32);
    // The substructure masks are what a window manager selects on the root, so the message reaches
    // it instead of the client.
    xcb_send_event(connection_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
}

void InstallWindowModes() {
    if (Installed || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    std::string display;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->display())
        display = XDisplayString(x11->display());
    Installed = std::make_unique<WindowModes>(display);
    Installed->Install();
    qAddPostRoutine(UninstallWindowModes);
}
