/*
 * Speaks sway's IPC protocol over two connections to one socket: one carries requests and their
 * replies, the other only events. Registering or unregistering changes the table of bindings at
 * once and queues a command; a zero-delay timer then sends the queue as one message, and the
 * replies decide which entries stay. Presses come back as binding events, whose command text holds
 * the identifier passed to OnHotKey. A reload event makes the code read the user's configuration
 * again and bind anew what does not collide with it. The state file follows the table, so that the
 * next start can unbind leftovers.
 */
#include "desktop/sway/SwayHotKeyRegistrar.h"
#include "platform/Log.h"

#include "platform/UserDirs.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Spelled as single characters, so there is no terminating zero and sizeof gives exactly the 6
// bytes that go over the wire.
constexpr char Magic[] = {'i', '3', '-', 'i', 'p', 'c'};
// 6 bytes of magic, 4 of payload length and 4 of message type make 14: the length sits at offset
// 6, the type at offset 10.
constexpr size_t HeaderBytes = sizeof Magic + 8;
constexpr uint32_t RunCommandType = 0;
constexpr uint32_t SubscribeType = 2;
constexpr uint32_t GetConfigType = 9;
// The high bit of the type marks an event, so a binding event arrives as 0x80000005.
constexpr uint32_t EventBit = 0x80000000u;
constexpr uint32_t WorkspaceEvent = EventBit | 0;
constexpr uint32_t BindingEvent = EventBit | 5;
// Larger messages are none of sway's answers to us.
constexpr uint32_t MaxMessageBytes = 16u << 20;
// What a binding of ours runs: nothing, but its binding event names the identifier.
const std::string Mark = "nop zabro-hotkey ";

// Returns a connected descriptor that the caller must close, or -1. A path that fills sun_path
// completely is refused, because the copy below leaves out the terminator and relies on the zeroed
// structure for it.
int ConnectTo(const std::string& path) {
    sockaddr_un address{};
    if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Length and type are copied in the machine's own byte order, as the i3 protocol wants. The length
// counts the payload alone: the 23-byte subscription list makes a message of 37 bytes.
std::string Frame(uint32_t type, const std::string& payload) {
    std::string message(Magic, sizeof Magic);
    const uint32_t length = static_cast<uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), 4);
    message.append(reinterpret_cast<const char*>(&type), 4);
    return message + payload;
}

// A stream socket may take only part of the data, so this sends on from where the last call
// stopped. MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that would
// end the process.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Fills exactly size bytes or fails, also when the peer closes early. The timeout starts anew with
// each poll, so it limits the silence between pieces and not the whole read. A size of 0 succeeds
// without waiting, which suits an empty payload.
bool ReadAll(int fd, char* out, size_t size, int timeoutMs) {
    size_t done = 0;
    while (done < size) {
        pollfd wait{fd, POLLIN, 0};
        const int ready = poll(&wait, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t n = recv(fd, out + done, size - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The file sway was started with: its --config, else the one it finds by default.
std::string ConfigPathOf(int fd) {
    // The kernel names the process at the other end of the socket, and its command line is a list
    // of zero-terminated arguments in /proc. If either cannot be had, args stays empty and the
    // default path is used.
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0) {
        std::ifstream in("/proc/" + std::to_string(peer.pid) + "/cmdline", std::ios::binary);
        std::vector<std::string> args;
        for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
        // Starts at 1 to skip the program's own name. Both spellings count: "-c" or "--config"
        // followed by the path, and "--config=path", where the path begins after 9 characters.
        for (size_t i = 1; i < args.size(); ++i) {
            if ((args[i] == "-c" || args[i] == "--config") && i + 1 < args.size()) return args[i + 1];
            if (args[i].rfind("--config=", 0) == 0) return args[i].substr(9);
        }
    }
    return SwayDefaultConfigPath();
}

// Turns a socket's file name into one usable in the state folder: letters, digits, '.' and '-'
// stay, the rest becomes '_', so "a b:1" gives "a_b_1".
std::string SafeName(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '_';
    return text;
}

// One file per socket keeps sessions apart: a socket ending in "/sway-ipc.1000.77.sock" gets
// "sway-bindings-sway-ipc.1000.77.sock". An empty result means no list is kept: SaveState and
// RemoveLeftovers then do nothing.
std::string DefaultStateFile(const std::string& socketPath) {
    const std::string runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).toStdString();
    if (runtime.empty()) return {};
    const std::string folder = runtime + "/zabro";
    if (!CreatePrivateDirectory(folder)) return {};
    const size_t slash = socketPath.rfind('/');
    return folder + "/sway-bindings-" +
           SafeName(slash == std::string::npos ? socketPath : socketPath.substr(slash + 1));
}

}  // namespace

// Each early return leaves EventFd at -1 and FlushTimer null; Connected() is then false and
// RegisterHotKey answers Unavailable.
SwayHotKeyRegistrar::SwayHotKeyRegistrar(std::string socketPath, std::string stateFile)
    : SocketPath(socketPath.empty() ? qEnvironmentVariable("SWAYSOCK").toStdString() : std::move(socketPath)),
      StateFile(std::move(stateFile)) {
    CommandFd = ConnectTo(SocketPath);
    if (CommandFd < 0) return;
    const int events = ConnectTo(SocketPath);
    if (events < 0) return;
    // The subscription's answer comes first; events follow on the same connection.
    std::string reply;
    if (WriteAll(events, Frame(SubscribeType, R"(["binding","workspace"])"))) {
        char header[HeaderBytes];
        uint32_t length = 0;
        if (ReadAll(events, header, HeaderBytes, 2000) && std::memcmp(header, Magic, sizeof Magic) == 0) {
            std::memcpy(&length, header + sizeof Magic, 4);
            reply.resize(length <= MaxMessageBytes ? length : 0);
            // An oversized or incomplete answer is emptied, so that it parses to an object without
            // "success" and counts as a refusal below.
            if (length > MaxMessageBytes || !ReadAll(events, reply.data(), length, 2000)) reply.clear();
        }
    }
    const QJsonObject answer = QJsonDocument::fromJson(QByteArray::fromStdString(reply)).object();
    if (!answer.value(QLatin1String("success")).toBool()) {
        close(events);
        return;
    }
    // ReadEvents receives until the socket has nothing left; on a blocking descriptor its last
    // recv would hang the event loop. The subscription answer above was read before this switch.
    fcntl(events, F_SETFL, fcntl(events, F_GETFL) | O_NONBLOCK);
    EventFd = events;
    EventNotifier = std::make_unique<QSocketNotifier>(EventFd, QSocketNotifier::Read);
    FlushTimer = std::make_unique<QTimer>();
    FlushTimer->setSingleShot(true);
    QObject::connect(FlushTimer.get(), &QTimer::timeout, [this] { Flush(); });
    QObject::connect(EventNotifier.get(), &QSocketNotifier::activated, [this] { ReadEvents(); });
    if (StateFile.empty()) StateFile = DefaultStateFile(SocketPath);
    // Must come before RemoveLeftovers, which spares the combinations found here.
    ReadUserBindings();
    RemoveLeftovers();
}

SwayHotKeyRegistrar::~SwayHotKeyRegistrar() {
    // ReleaseAll queues commands through FlushTimer, which exists only if the constructor got
    // through the subscription.
    if (FlushTimer) ReleaseAll();
    // The notifier watches EventFd, so it goes before the descriptor is closed.
    EventNotifier.reset();
    if (EventFd >= 0) close(EventFd);
    if (CommandFd >= 0) close(CommandFd);
}

// Sends one message and waits for its reply, blocking the caller meanwhile. Replies carry no
// request number and are matched by order alone: after a timeout, a late reply would pass for the
// answer to the next request. So any failure closes the connection for good, and later calls
// return nothing at once.
std::optional<std::string> SwayHotKeyRegistrar::Request(uint32_t type, const std::string& payload, int timeoutMs) {
    if (CommandFd < 0) return std::nullopt;
    char header[HeaderBytes];
    if (!WriteAll(CommandFd, Frame(type, payload)) || !ReadAll(CommandFd, header, HeaderBytes, timeoutMs) ||
        std::memcmp(header, Magic, sizeof Magic) != 0) {
        // A connection out of step answers nothing reliably any more.
        close(CommandFd);
        CommandFd = -1;
        return std::nullopt;
    }
    uint32_t length = 0;
    std::memcpy(&length, header + sizeof Magic, 4);
    std::string reply(length <= MaxMessageBytes ? length : 0, '\0');
    if (length > MaxMessageBytes || !ReadAll(CommandFd, reply.data(), length, timeoutMs)) {
        close(CommandFd);
        CommandFd = -1;
        return std::nullopt;
    }
    return reply;
}

// sway answers with an array holding one result per command in the text. True needs at least one
// result and no failed one; the first failure supplies the error text.
bool SwayHotKeyRegistrar::RunCommand(const std::string& command, std::string* error) {
    const auto reply = Request(RunCommandType, command);
    if (!reply) {
        if (error) *error = "sway does not answer";
        return false;
    }
    const QJsonArray results = QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).array();
    for (const auto& result : results) {
        if (!result.toObject().value(QLatin1String("success")).toBool()) {
            if (error) *error = result.toObject().value(QLatin1String("error")).toString().toStdString();
            return false;
        }
    }
    return !results.isEmpty();
}

// The reply holds the text of the main configuration file; its path is needed as well to resolve
// relative include lines. Without a reply the earlier set stays in force.
void SwayHotKeyRegistrar::ReadUserBindings() {
    const auto reply = Request(GetConfigType, {});
    if (!reply) return;
    const QString text =
        QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object().value(QLatin1String("config")).toString();
    UserBindings = SwayConfigBindings(text.toStdString(), ConfigPathOf(CommandFd));
}

void SwayHotKeyRegistrar::RemoveLeftovers() {
    if (StateFile.empty()) return;
    std::ifstream in(StateFile);
    // A name holding a blank, separator or quote is skipped, since it could end the unbindsym
    // command or add arguments to it.
    for (std::string bindsym; std::getline(in, bindsym);) {
        // Only what we bound, and never a combination the user's configuration binds now.
        if (bindsym.empty() || bindsym.find_first_of(" ;,\"'") != std::string::npos) continue;
        // Parses a made-up configuration line to turn the stored text back into a combination
        // comparable with UserBindings. The line includes nothing, so the empty file callbacks are
        // enough.
        const auto combination = SwayConfigBindings("bindsym " + bindsym + " nop", {}, {});
        if (combination.size() == 1 && UserBindings.count(*combination.begin())) continue;
        RunCommand("unbindsym " + bindsym);
    }
    in.close();
    // The constructor calls this before any hotkey is registered, so Bindings is empty and the
    // list is emptied with it.
    SaveState();
}

void SwayHotKeyRegistrar::SaveState() const {
    if (StateFile.empty()) return;
    // Written whole beside the old one, then renamed: a crash leaves the old list or the new.
    const std::string temporary = StateFile + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& [id, binding] : Bindings) out << binding.Bindsym << '\n';
        // A failed write, such as on a full disk, returns before the rename and so keeps the old
        // list.
        if (!out.flush()) return;
    }
    std::rename(temporary.c_str(), StateFile.c_str());
}

// True means accepted and queued, not yet bound: a refusal by sway arrives later through
// RegistrationFailed. Failure is preset to TakenElsewhere, which is what a zero key or a
// combination held by another identifier reports.
bool SwayHotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    Failure = RegistrationFailure::TakenElsewhere;
    if (key == 0) return false;
    const std::string bindsym = SwayBindsym(modifiers, key);
    const auto combination = SwayCombinationOf(modifiers, key);
    if (bindsym.empty() || !combination) {
        Failure = RegistrationFailure::KeyNotOnKeyboard;
        return false;
    }
    // The same combination again is a success without a new command. A different one releases the
    // old first, and the old stays released even if a check below then fails.
    if (auto held = Bindings.find(id); held != Bindings.end()) {
        if (held->second.Bindsym == bindsym) return true;
        UnregisterHotKey(id);
    }
    if (UserBindings.count(*combination)) {
        Failure = RegistrationFailure::TakenByDesktop;
        return false;
    }
    for (const auto& [other, binding] : Bindings)
        if (binding.Combination == *combination) return false;
    if (CommandFd < 0 || !FlushTimer) {
        Failure = RegistrationFailure::Unavailable;
        return false;
    }
    Bindings[id] = {bindsym, *combination};
    Queue("bindsym --no-repeat " + bindsym + " " + Mark + std::to_string(id), id);
    return true;
}

// Returns true once the unbind is queued, without waiting for sway. Bindings is non-empty only
// after RegisterHotKey has found a FlushTimer, so Queue can rely on it here.
bool SwayHotKeyRegistrar::UnregisterHotKey(int id) {
    const auto held = Bindings.find(id);
    if (held == Bindings.end()) return false;
    const std::string bindsym = held->second.Bindsym;
    Bindings.erase(held);
    // A binding a reload dropped is gone already: sway's "could not find" is no failure here.
    Queue("unbindsym " + bindsym, -1);
    return true;
}

void SwayHotKeyRegistrar::Queue(std::string command, int bindsFor) {
    // The order of the queue matters: moving an identifier from F5 to F6 queues the unbind of F5
    // before the bindsym of F6.
    Pending.push_back({std::move(command), bindsFor});
    // One message for a whole registration pass: a thousand hotkeys cost one round trip.
    if (!FlushTimer->isActive()) FlushTimer->start(0);
}

void SwayHotKeyRegistrar::Flush() {
    FlushTimer->stop();
    if (Pending.empty()) return;
    // The queue is taken over before anything is sent, so commands queued by the callbacks at the
    // end start a new batch.
    const std::vector<PendingCommand> sent = std::move(Pending);
    Pending.clear();
    // Remembered before they are made: a crash in between leaves a name to remove, never a
    // binding nobody knows of.
    SaveState();
    std::string commands;
    for (const PendingCommand& command : sent) commands += (commands.empty() ? "" : "; ") + command.Text;
    const auto reply = Request(RunCommandType, commands);
    const QJsonArray results =
        reply ? QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).array() : QJsonArray();
    std::vector<int> refused;
    // Results are matched to commands by position. For "unbindsym F5; bindsym --no-repeat F6 nop
    // zabro-hotkey 3", result 0 is ignored and result 1 decides about identifier 3. A missing
    // result, or no reply at all, counts as a refusal.
    for (size_t i = 0; i < sent.size(); ++i) {
        if (sent[i].BindsFor < 0) continue;
        const QJsonObject result = i < size_t(results.size()) ? results.at(qsizetype(i)).toObject() : QJsonObject();
        if (result.value(QLatin1String("success")).toBool()) continue;
        const auto held = Bindings.find(sent[i].BindsFor);
        if (held == Bindings.end()) continue;
        LogLine({"Zabro: sway did not bind ", held->second.Bindsym, ": ",
                 reply ? result.value(QLatin1String("error")).toString().toStdString() : "sway does not answer"});
        Bindings.erase(held);
        refused.push_back(sent[i].BindsFor);
    }
    // Takes the refused names out of the list again. The callbacks follow only now, when the loop
    // over Bindings' entries is over, because a handler may register or unregister hotkeys itself.
    SaveState();
    for (int id : refused)
        if (RegistrationFailed)
            RegistrationFailed(id,
                               CommandFd < 0 ? RegistrationFailure::Unavailable : RegistrationFailure::TakenElsewhere);
}

void SwayHotKeyRegistrar::ReleaseAll() {
    while (!Bindings.empty()) UnregisterHotKey(Bindings.begin()->first);
    // Sends at once instead of waiting for the timer, since the destructor may run when no event
    // loop turns any more.
    Flush();
}

// First drains the socket into EventBuffer, then handles each complete message. What had arrived
// before sway closed the connection is still handled.
void SwayHotKeyRegistrar::ReadEvents() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = recv(EventFd, chunk, sizeof chunk, 0);
        if (n > 0) {
            EventBuffer.append(chunk, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // sway ended: no more presses arrive.
        EventNotifier->setEnabled(false);
        break;
    }
    while (EventBuffer.size() >= HeaderBytes) {
        // Without the magic at the front the message borders are lost, and there is no way to find
        // the next one; reading events stops for good.
        if (std::memcmp(EventBuffer.data(), Magic, sizeof Magic) != 0) {
            EventNotifier->setEnabled(false);
            EventBuffer.clear();
            return;
        }
        uint32_t length = 0, type = 0;
        std::memcpy(&length, EventBuffer.data() + sizeof Magic, 4);
        std::memcpy(&type, EventBuffer.data() + sizeof Magic + 4, 4);
        if (length > MaxMessageBytes) {
            EventNotifier->setEnabled(false);
            EventBuffer.clear();
            return;
        }
        // The rest is still to come: with a length of 120 and 100 bytes buffered, 134 are needed,
        // so the piece waits for the next activation.
        if (EventBuffer.size() < HeaderBytes + length) return;
        const QByteArray payload(EventBuffer.data() + HeaderBytes, static_cast<qsizetype>(length));
        // Removed before handling, so the buffer already starts at the next message whatever the
        // handler does; payload holds its own copy.
        EventBuffer.erase(0, HeaderBytes + length);
        HandleEvent(type, payload);
    }
}

void SwayHotKeyRegistrar::HandleEvent(uint32_t type, const QByteArray& payload) {
    const QJsonObject event = QJsonDocument::fromJson(payload).object();
    if (type == WorkspaceEvent && event.value(QLatin1String("change")).toString() == QLatin1String("reload")) {
        BindAgain();
        return;
    }
    if (type != BindingEvent) return;
    const std::string command =
        event.value(QLatin1String("binding")).toObject().value(QLatin1String("command")).toString().toStdString();
    if (command.rfind(Mark, 0) != 0) return;
    const std::string number = command.substr(Mark.size());
    // At most 9 digits, so the largest value is 999999999, which fits an int, and stoi cannot
    // throw.
    if (number.empty() || number.size() > 9 || number.find_first_not_of("0123456789") != std::string::npos) return;
    const int id = std::stoi(number);
    // Only a binding this run holds: a leftover of an earlier run is no press of ours.
    if (Bindings.count(id) && OnHotKey) OnHotKey(id);
}

void SwayHotKeyRegistrar::BindAgain() {
    // What is still on its way went to the configuration before the reload.
    Flush();
    // The user may have changed the configuration that was reloaded.
    ReadUserBindings();
    std::vector<int> given;
    for (auto it = Bindings.begin(); it != Bindings.end();) {
        // No unbindsym is sent for these: the reload already dropped our binding, and the command
        // would hit the user's own.
        if (UserBindings.count(it->second.Combination)) {
            given.push_back(it->first);
            it = Bindings.erase(it);
            continue;
        }
        Queue("bindsym --no-repeat " + it->second.Bindsym + " " + Mark + std::to_string(it->first), it->first);
        ++it;
    }
    Flush();
    // The user's own binding now holds the combination: the hotkey's row says so.
    for (int id : given)
        if (RegistrationFailed) RegistrationFailed(id, RegistrationFailure::TakenByDesktop);
}
