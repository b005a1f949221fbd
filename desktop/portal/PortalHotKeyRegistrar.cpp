#include "desktop/portal/PortalHotKeyRegistrar.h"
#include "platform/Log.h"

#include "desktop/portal/PortalTriggers.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

using PortalShortcut = QPair<QString, QVariantMap>;
using PortalShortcutList = QList<PortalShortcut>;
Q_DECLARE_METATYPE(PortalShortcutList)

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString SessionInterface = QStringLiteral("org.freedesktop.portal.Session");
const QString KdeService = QStringLiteral("org.kde.kglobalaccel");
const QString KdePath = QStringLiteral("/kglobalaccel");
const QString KdeInterface = QStringLiteral("org.kde.KGlobalAccel");

// KGlobalAccel's setShortcut flags: mark the action present, take the keys as given rather
// than from its settings file.
constexpr uint KdeSetPresent = 2;
constexpr uint KdeNoAutoloading = 4;

// The answer of one portal request.
struct Answer {
    bool Done = false;
    uint Code = 2;  // 0 success, 1 cancelled, 2 other
    QString SessionHandle;
    bool HasShortcuts = false;
    std::map<QString, QString> Triggers;  // shortcut id -> trigger description
};

}  // namespace

// Receives the portal's signals on a thread of its own, so the GUI thread can wait for a
// request's answer without running an event loop (no handler of ours runs in between).
class PortalListener : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    std::mutex Mutex;
    std::condition_variable Changed;
    std::map<QString, Answer> Answers;  // by request path, while someone waits for them
    QString SessionPath;
    std::function<void(const QString& shortcutId)> Deliver;

public slots:
    void Response(uint code, const QVariantMap& results) {
        Answer answer;
        answer.Done = true;
        answer.Code = code;
        answer.SessionHandle = results.value(QStringLiteral("session_handle")).toString();
        const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
        if (shortcuts.isValid() && shortcuts.canConvert<QDBusArgument>()) {
            const auto argument = shortcuts.value<QDBusArgument>();
            if (argument.currentSignature() == QLatin1String("a(sa{sv})")) {
                PortalShortcutList list;
                argument >> list;
                answer.HasShortcuts = true;
                for (const auto& [id, properties] : list)
                    answer.Triggers[id] = properties.value(QStringLiteral("trigger_description")).toString();
            }
        }
        std::lock_guard lock(Mutex);
        auto it = Answers.find(message().path());
        if (it == Answers.end()) return;
        it->second = std::move(answer);
        Changed.notify_all();
    }

    // The portal sends every client's presses to every client.
    void Activated(const QDBusObjectPath& session, const QString& shortcutId, qulonglong, const QVariantMap&) {
        {
            std::lock_guard lock(Mutex);
            if (SessionPath.isEmpty() || session.path() != SessionPath) return;
        }
        Deliver(shortcutId);
    }
};

struct PortalHotKeyRegistrar::State {
    struct Entry {
        unsigned Modifiers = 0;
        unsigned Key = 0;
        QString ShortcutId;
        QString Description;
    };
    struct Label {
        int32_t Number = 0;
        QString Name;
    };

    HotKeyRegistrar& Owner;
    QString ConnectionName;
    QDBusConnection Bus{QString()};
    bool PortalThere = false;
    bool Kde = false;
    QString Token;
    QString Component;  // KDE's component of our shortcuts, once the session has one
    QString SessionPath;
    int Requests = 0;
    int Sessions = 0;
    int LockFd = -1;
    std::map<int, Entry> Entries;
    std::map<int, Label> Labels;
    QThread Thread;
    std::unique_ptr<PortalListener> Listener = std::make_unique<PortalListener>();
    std::unique_ptr<QObject> GuiContext = std::make_unique<QObject>();

    explicit State(HotKeyRegistrar& owner) : Owner(owner) {}

    // Qt D-Bus delivers a connection's signals on the thread that made the connection, and
    // subscribes there: both happen on the listener's thread, which is never blocked.
    void OnWorker(const std::function<void()>& work) {
        QMetaObject::invokeMethod(Listener.get(), work, Qt::BlockingQueuedConnection);
    }

    QString Sender() const { return Bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_')); }

    Entry EntryFor(int id, unsigned modifiers, unsigned key) const {
        Entry entry{modifiers, key, QStringLiteral("identifier-%1").arg(id), QString()};
        if (auto it = Labels.find(id); it != Labels.end()) {
            entry.ShortcutId = QStringLiteral("hotkey-%1").arg(it->second.Number);
            entry.Description = it->second.Name;
        }
        if (entry.Description.isEmpty()) entry.Description = entry.ShortcutId;
        return entry;
    }

    static PortalShortcut ShortcutOf(const Entry& entry) {
        return {entry.ShortcutId, QVariantMap{{QStringLiteral("description"), entry.Description},
                                              {QStringLiteral("preferred_trigger"),
                                               QString::fromStdString(PortalTrigger(entry.Modifiers, entry.Key))}}};
    }

    // A portal request: the method's reply names a request object, whose Response signal
    // carries the answer. The answer's path is known in advance, so it is listened for before
    // the call and cannot be missed.
    std::optional<Answer> Request(const QString& method, QVariantList arguments, QVariantMap options,
                                  int answerTimeoutMs = ResponseTimeoutMs) {
        const QString token = QStringLiteral("zabro%1").arg(++Requests);
        const QString path = PortalPath + QStringLiteral("/request/") + Sender() + QLatin1Char('/') + token;
        options.insert(QStringLiteral("handle_token"), token);
        arguments.append(options);
        {
            std::lock_guard lock(Listener->Mutex);
            Listener->Answers[path] = Answer{};
        }
        const auto listen = [&](const QString& requestPath, bool on) {
            OnWorker([&] {
                if (on)
                    Bus.connect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"),
                                Listener.get(), SLOT(Response(uint, QVariantMap)));
                else
                    Bus.disconnect(PortalService, requestPath, RequestInterface, QStringLiteral("Response"),
                                   Listener.get(), SLOT(Response(uint, QVariantMap)));
            });
        };
        listen(path, true);
        QDBusMessage call = QDBusMessage::createMethodCall(PortalService, PortalPath, ShortcutsInterface, method);
        call.setArguments(arguments);
        const QDBusMessage reply = Bus.call(call, QDBus::Block, ResponseTimeoutMs);
        std::optional<Answer> result;
        if (reply.type() == QDBusMessage::ReplyMessage) {
            std::unique_lock lock(Listener->Mutex);
            Listener->Changed.wait_for(lock, std::chrono::milliseconds(answerTimeoutMs),
                                       [&] { return Listener->Answers[path].Done; });
            if (Listener->Answers[path].Done) result = Listener->Answers[path];
        } else {
            LogLine(
                {"Zabro: the desktop portal refused ", method.toStdString(), ": ", reply.errorMessage().toStdString()});
        }
        listen(path, false);
        std::lock_guard lock(Listener->Mutex);
        Listener->Answers.erase(path);
        return result;
    }

    QDBusMessage Kglobalaccel(const QString& method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(KdeService, KdePath, KdeInterface, method);
        call.setArguments(arguments);
        return Bus.call(call, QDBus::Block, ResponseTimeoutMs);
    }

    QStringList KdeAction(const Entry& entry) const {
        return {Component, entry.ShortcutId, Component, entry.Description};
    }

    bool KdeAvailable(int code) {
        const QDBusMessage reply =
            Kglobalaccel(QStringLiteral("isGlobalShortcutAvailable"), {code, Component.isEmpty() ? Token : Component});
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
               reply.arguments().constFirst().toBool();
    }

    // Binds the entry's combination to its action of our component; true when KDE took it.
    bool KdeBind(const Entry& entry, int code) {
        Kglobalaccel(QStringLiteral("doRegister"), {KdeAction(entry)});
        const QDBusMessage reply =
            Kglobalaccel(QStringLiteral("setShortcut"),
                         {KdeAction(entry), QVariant::fromValue(QList<int>{code}), KdeSetPresent | KdeNoAutoloading});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
        const auto keys = qdbus_cast<QList<int>>(reply.arguments().constFirst());
        return keys.contains(code);
    }

    void KdeUnregister(const QString& shortcutId) {
        Kglobalaccel(QStringLiteral("unregister"), {Component, shortcutId});
    }

    QList<QStringList> KdeList(const QString& method, const QVariantList& arguments) {
        const QDBusMessage reply = Kglobalaccel(method, arguments);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
        return qdbus_cast<QList<QStringList>>(reply.arguments().constFirst());
    }

    // The portal names the component after the program's application id, or after the
    // session's token when the program has none (as outside Flatpak and systemd scopes).
    void FindComponent(const QString& firstShortcut) {
        for (const QStringList& component : KdeList(QStringLiteral("allMainComponents"), {})) {
            if (component.isEmpty()) continue;
            for (const QStringList& action :
                 KdeList(QStringLiteral("allActionsForComponent"), {QStringList{component[0]}})) {
                if (action.size() > 1 && action[1] == firstShortcut) {
                    Component = component[0];
                    return;
                }
            }
        }
    }

    // Bindings an earlier run left behind (one that was killed); only while we own the token.
    void RemoveLeftovers(const QString& keep) {
        if (LockFd < 0) return;
        for (const QStringList& action : KdeList(QStringLiteral("allActionsForComponent"), {QStringList{Component}})) {
            if (action.size() < 2) continue;
            bool ours = action[1] == keep;
            for (const auto& [id, entry] : Entries) ours = ours || entry.ShortcutId == action[1];
            if (!ours) KdeUnregister(action[1]);
        }
    }

    bool OpenSession(const PortalShortcutList& shortcuts) {
        // A session's token names KDE's component of our shortcuts, so KDE's one session keeps
        // it; elsewhere each binding is a session of its own, and object paths stay unique.
        ++Sessions;
        const QString token = Sessions == 1 ? Token : QStringLiteral("%1_%2").arg(Token).arg(Sessions);
        QVariantMap options{{QStringLiteral("session_handle_token"), token},
                            {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}};
        const auto answer = Request(QStringLiteral("CreateSession"), {}, options);
        if (!answer || answer->Code != 0 || answer->SessionHandle.isEmpty()) {
            LogLine("Zabro: the desktop portal gave no shortcut session");
            return false;
        }
        SessionPath = answer->SessionHandle;
        std::lock_guard lock(Listener->Mutex);
        Listener->SessionPath = SessionPath;
        return true;
    }

    bool RegisterThroughKde(int id, const Entry& entry) {
        const int code = KdeKeyCode(entry.Modifiers, entry.Key);
        if (code == 0 || !KdeAvailable(code)) return false;
        if (SessionPath.isEmpty()) {
            if (!OpenSession({ShortcutOf(entry)})) return false;
            FindComponent(entry.ShortcutId);
            if (Component.isEmpty()) {
                // KDE did not show our shortcut under any component: bind through the portal only.
                Kde = false;
                Entries[id] = entry;
                return true;
            }
            RemoveLeftovers(entry.ShortcutId);
        }
        const auto old = Entries.find(id);
        if (old != Entries.end() && old->second.ShortcutId != entry.ShortcutId) KdeUnregister(old->second.ShortcutId);
        if (!KdeBind(entry, code)) {
            // The old combination stays.
            if (old != Entries.end())
                KdeBind(old->second, KdeKeyCode(old->second.Modifiers, old->second.Key));
            else
                KdeUnregister(entry.ShortcutId);
            return false;
        }
        Entries[id] = entry;
        return true;
    }

    PortalShortcutList ShortcutsWith(int id, const Entry* entry) const {
        PortalShortcutList list;
        for (const auto& [otherId, other] : Entries)
            if (otherId != id) list.append(ShortcutOf(other));
        if (entry) list.append(ShortcutOf(*entry));
        return list;
    }

    // The portal's own way: a session binds its shortcuts once, all at once, and the answer
    // names what it bound; so a changed list is a new session. The desktop may ask its user
    // first: the answer may take a while.
    std::optional<Answer> Bind(const PortalShortcutList& list) {
        CloseSession();
        if (list.isEmpty() || !OpenSession(list)) return std::nullopt;
        return Request(QStringLiteral("BindShortcuts"),
                       {QVariant::fromValue(QDBusObjectPath(SessionPath)), QVariant::fromValue(list), QString()}, {},
                       UserAnswerTimeoutMs);
    }

    // True when the answer has the entry bound to its combination; an answer without a list
    // is taken at its word.
    static bool BoundAsAsked(const Answer& answer, const Entry& entry) {
        if (!answer.HasShortcuts) return true;
        const auto it = answer.Triggers.find(entry.ShortcutId);
        return it != answer.Triggers.end() &&
               TriggerNamesCombination(it->second.toStdString(), entry.Modifiers, entry.Key);
    }

    bool RegisterThroughPortal(int id, const Entry& entry) {
        const auto answer = Bind(ShortcutsWith(id, &entry));
        const bool bound = answer && answer->Code == 0 && BoundAsAsked(*answer, entry);
        if (bound) {
            Entries[id] = entry;
        } else {
            // The old combination stays, in a session of its own again.
            Bind(ShortcutsWith(id, Entries.count(id) ? &Entries[id] : nullptr));
        }
        return bound;
    }

    void Delivered(const QString& shortcutId) {
        for (const auto& [id, entry] : Entries) {
            if (entry.ShortcutId != shortcutId) continue;
            if (Owner.OnHotKey) Owner.OnHotKey(id);
            return;
        }
    }

    void CloseSession() {
        if (SessionPath.isEmpty()) return;
        Bus.call(QDBusMessage::createMethodCall(PortalService, SessionPath, SessionInterface, QStringLiteral("Close")),
                 QDBus::Block, ResponseTimeoutMs);
        std::lock_guard lock(Listener->Mutex);
        Listener->SessionPath.clear();
        SessionPath.clear();
    }
};

namespace {

// One Zabro at a time uses the token "zabro" (and may clear what an earlier run left behind
// under it); another gets a token of its own.
int TakeTokenLock() {
    const QByteArray dir = qgetenv("XDG_RUNTIME_DIR");
    if (dir.isEmpty()) return -1;
    const QByteArray path = dir + "/zabro-hotkeys.lock";
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PortalHotKeyRegistrar::PortalHotKeyRegistrar(const std::string& sessionToken) : Impl(std::make_unique<State>(*this)) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    // The slots' argument types are looked up by name when a signal is connected.
    qRegisterMetaType<QDBusObjectPath>();
    State& s = *Impl;
    s.Listener->moveToThread(&s.Thread);
    s.Thread.start();
    // A connection of our own, so that its name can end with us.
    static int connections = 0;
    s.ConnectionName = QStringLiteral("zabro-portal-%1").arg(++connections);
    s.OnWorker([&s] { s.Bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, s.ConnectionName); });
    if (!sessionToken.empty()) {
        s.Token = QString::fromStdString(sessionToken);
    } else {
        s.LockFd = TakeTokenLock();
        s.Token = s.LockFd >= 0 ? QStringLiteral("zabro") : QStringLiteral("zabro_%1").arg(::getpid());
    }
    if (!s.Bus.isConnected()) return;

    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalService, PortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get.setArguments({ShortcutsInterface, QStringLiteral("version")});
    const QDBusMessage version = s.Bus.call(get, QDBus::Block, ResponseTimeoutMs);
    s.PortalThere = version.type() == QDBusMessage::ReplyMessage && !version.arguments().isEmpty() &&
                    version.arguments().constFirst().value<QDBusVariant>().variant().toUInt() >= 1;
    if (!s.PortalThere) return;
    // Only a running one: starting KDE's service outside Plasma would bind nothing.
    s.Kde = s.Bus.interface()->isServiceRegistered(KdeService);

    s.Listener->Deliver = [state = &s](const QString& shortcutId) {
        QMetaObject::invokeMethod(
            state->GuiContext.get(), [state, shortcutId] { state->Delivered(shortcutId); }, Qt::QueuedConnection);
    };
    s.OnWorker([&s] {
        if (!s.Bus.connect(PortalService, PortalPath, ShortcutsInterface, QStringLiteral("Activated"), s.Listener.get(),
                           SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap))))
            s.PortalThere = false;
    });
    if (!s.PortalThere) LogLine("Zabro: cannot listen to the desktop portal's shortcuts");
}

PortalHotKeyRegistrar::~PortalHotKeyRegistrar() {
    State& s = *Impl;
    ReleaseAll();
    s.OnWorker([&s] {
        s.Bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(s.ConnectionName);
    });
    s.Thread.quit();
    s.Thread.wait();
    // No press is delivered after this: the queued ones go with their receiver.
    s.GuiContext.reset();
    if (s.LockFd >= 0) ::close(s.LockFd);
}

bool PortalHotKeyRegistrar::Available() const { return Impl->PortalThere; }

bool PortalHotKeyRegistrar::ThroughKde() const { return Impl->PortalThere && Impl->Kde; }

void PortalHotKeyRegistrar::DescribeHotKey(int id, int32_t number, const std::string& name) {
    Impl->Labels[id] = State::Label{number, QString::fromStdString(name)};
}

bool PortalHotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    State& s = *Impl;
    if (!s.PortalThere || key == 0 || PortalTrigger(modifiers, key).empty()) return false;
    const State::Entry entry = s.EntryFor(id, modifiers, key);
    for (const auto& [otherId, other] : s.Entries) {
        if (otherId == id || other.Modifiers != modifiers || other.Key != key) continue;
        return false;  // held by another identifier of ours
    }
    // Every activation of the main window registers every hotkey again: nothing changed,
    // nothing to ask.
    if (auto it = s.Entries.find(id); it != s.Entries.end() && it->second.Modifiers == modifiers &&
                                      it->second.Key == key && it->second.ShortcutId == entry.ShortcutId &&
                                      it->second.Description == entry.Description)
        return true;
    return s.Kde ? s.RegisterThroughKde(id, entry) : s.RegisterThroughPortal(id, entry);
}

bool PortalHotKeyRegistrar::UnregisterHotKey(int id) {
    State& s = *Impl;
    const auto it = s.Entries.find(id);
    if (it == s.Entries.end()) return false;
    const State::Entry entry = it->second;
    s.Entries.erase(it);
    if (s.Kde)
        s.KdeUnregister(entry.ShortcutId);
    else
        s.Bind(s.ShortcutsWith(id, nullptr));
    return true;
}

void PortalHotKeyRegistrar::ReleaseAll() {
    State& s = *Impl;
    if (s.Kde && !s.Component.isEmpty())
        for (const auto& [id, entry] : s.Entries) s.KdeUnregister(entry.ShortcutId);
    s.Entries.clear();
    s.CloseSession();
}

#include "PortalHotKeyRegistrar.moc"
