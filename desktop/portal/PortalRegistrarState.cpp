#include "desktop/portal/PortalRegistrarState.h"

#include "KGlobalAccelProxy.h"
#include "PortalBackendShortcutsProxy.h"
#include "PortalRequestProxy.h"
#include "PortalSessionProxy.h"
#include "PortalShortcutsProxy.h"
#include "desktop/portal/PortalTriggers.h"
#include "platform/UserDirs.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

Q_LOGGING_CATEGORY(PortalLog, "zabro.portal", QtWarningMsg)

namespace {

const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString KdeService = QStringLiteral("org.kde.kglobalaccel");
const QString KdePath = QStringLiteral("/kglobalaccel");
const QString KdeBackendService = QStringLiteral("org.freedesktop.impl.portal.desktop.kde");
const QString GnomeBackendService = QStringLiteral("org.freedesktop.impl.portal.desktop.gnome");

// KGlobalAccel's setShortcut flags: mark the action present, take the keys as given rather
// than from its settings file.
constexpr uint KdeSetPresent = 2;
constexpr uint KdeNoAutoloading = 4;

// How long a binding of the portal's own way may take: the desktop may ask its user first.
constexpr int UserAnswerTimeoutMs = 60000;

bool DesktopIs(const char* name) {
    const QByteArrayList desktops = qgetenv("XDG_CURRENT_DESKTOP").split(':');
    for (const QByteArray& desktop : desktops)
        if (desktop.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

// Receives one request's answer on a thread of its own, so that the start can wait for it
// without running an event loop.
class ResponseWaiter : public QObject {
    Q_OBJECT
public:
    std::mutex Mutex;
    std::condition_variable Changed;
    bool Done = false;
    uint Code = 2;
    QVariantMap Results;

public slots:
    void Response(uint code, const QVariantMap& results) {
        std::lock_guard lock(Mutex);
        Done = true;
        Code = code;
        Results = results;
        Changed.notify_all();
    }
};

// The shortcuts a portal's answer names as bound, with the description of each one's trigger;
// no value when the answer has no list.
std::optional<std::map<QString, QString>> BoundTriggers(const QVariantMap& results) {
    const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
    if (!shortcuts.isValid() || !shortcuts.canConvert<QDBusArgument>()) return std::nullopt;
    const auto argument = shortcuts.value<QDBusArgument>();
    if (argument.currentSignature() != QLatin1String("a(sa{sv})")) return std::nullopt;
    PortalShortcutList list;
    argument >> list;
    std::map<QString, QString> triggers;
    for (const auto& [id, properties] : list)
        triggers[id] = properties.value(QStringLiteral("trigger_description")).toString();
    return triggers;
}

}  // namespace

PortalRegistrarState::PortalRegistrarState(HotKeyRegistrar& owner, QString token, int lockFd)
    : Owner(owner), Token(std::move(token)), LockFd(lockFd) {
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    qDBusRegisterMetaType<QList<int>>();
    qDBusRegisterMetaType<QList<QStringList>>();
    // A proxy's signal is matched by its arguments' type names, known only once registered.
    qRegisterMetaType<QDBusObjectPath>();
    // A connection of our own, so that the portal's sessions end with it.
    static int connections = 0;
    ConnectionName = QStringLiteral("zabro-portal-%1").arg(++connections);
    Bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName);
}

PortalRegistrarState::~PortalRegistrarState() {
    ReleaseAll();
    Portal.reset();
    Kglobalaccel.reset();
    Bus = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(ConnectionName);
    if (LockFd >= 0) ::close(LockFd);
}

bool PortalRegistrarState::Start() {
    if (!Bus.isConnected()) {
        Why = QStringLiteral("no session bus");
        return false;
    }
    Portal = std::make_unique<PortalShortcutsProxy>(PortalService, PortalPath, Bus);
    Portal->setTimeout(ResponseTimeoutMs);
    if (Portal->version() < 1) {
        Why = QStringLiteral("the desktop portal has no global shortcuts");
        return false;
    }
    // Only a running one, inside KDE Plasma: started elsewhere it would bind nothing.
    Kde = DesktopIs("KDE") && Bus.interface()->isServiceRegistered(KdeService);
    connect(Portal.get(), &PortalShortcutsProxy::Activated, this,
            [this](const QDBusObjectPath& session, const QString& shortcutId, qulonglong, const QVariantMap&) {
                Activated(session, shortcutId);
            });
    Confirmed = Kde ? StartKde() : StartPortal();
    if (!Confirmed) {
        qCDebug(PortalLog) << "the portal does not count:" << Why;
        CloseSession();
    }
    return Confirmed;
}

QString PortalRegistrarState::NextRequestPath(QString& token) {
    token = QStringLiteral("zabro%1").arg(++Requests);
    const QString sender = Bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return PortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

// A portal request: the method's reply names a request object, whose Response signal carries
// the answer. Its path is known in advance, so it is listened for before the call.
PortalRegistrarState::Answer PortalRegistrarState::AwaitRequest(
    const std::function<QDBusPendingCall(const QString& token)>& call) {
    QString token;
    const QString path = NextRequestPath(token);
    QThread thread;
    ResponseWaiter waiter;
    PortalRequestProxy request(PortalService, path, Bus);
    waiter.moveToThread(&thread);
    request.moveToThread(&thread);
    connect(&request, &PortalRequestProxy::Response, &waiter, &ResponseWaiter::Response, Qt::DirectConnection);
    thread.start();
    QDBusPendingCall reply = call(token);
    reply.waitForFinished();
    Answer answer;
    if (!reply.isError()) {
        std::unique_lock lock(waiter.Mutex);
        waiter.Changed.wait_for(lock, std::chrono::milliseconds(ResponseTimeoutMs), [&] { return waiter.Done; });
        answer = Answer{waiter.Done, waiter.Code, waiter.Results};
    } else {
        qCDebug(PortalLog) << "the portal refused a request:" << reply.error().message();
    }
    thread.quit();
    thread.wait();
    return answer;
}

void PortalRegistrarState::OnRequest(const std::function<QDBusPendingCall(const QString& token)>& call,
                                     std::function<void(uint code, const QVariantMap& results)> done) {
    QString token;
    const QString path = NextRequestPath(token);
    auto* request = new PortalRequestProxy(PortalService, path, Bus, this);
    // Whatever comes first ends the request: its answer, an error reply, or the time limit.
    auto finish = std::make_shared<std::function<void(uint, const QVariantMap&)>>(
        [request, done = std::move(done)](uint code, const QVariantMap& results) {
            request->deleteLater();
            done(code, results);
        });
    auto once = [finish](uint code, const QVariantMap& results) {
        if (!*finish) return;
        auto f = std::exchange(*finish, nullptr);
        f(code, results);
    };
    connect(request, &PortalRequestProxy::Response, this, once);
    QTimer::singleShot(UserAnswerTimeoutMs, request, [once] { once(2, {}); });
    auto* watcher = new QDBusPendingCallWatcher(call(token), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, once] {
        watcher->deleteLater();
        if (watcher->isError()) once(2, {});
    });
}

// ---- KDE: the portal's session names our component; KGlobalAccel binds each shortcut ----

bool PortalRegistrarState::StartKde() {
    Kglobalaccel = std::make_unique<KGlobalAccelProxy>(KdeService, KdePath, Bus);
    Kglobalaccel->setTimeout(ResponseTimeoutMs);
    // KDE binds only the shortcuts given when the session is created: one that names the
    // session, without a combination, shows which component KDE gave it.
    const QString probe = Token + QStringLiteral("-session");
    const PortalShortcutList shortcuts{{probe, QVariantMap{{QStringLiteral("description"), QStringLiteral("Zabro")}}}};
    ++Sessions;
    const Answer answer = AwaitRequest([&](const QString& token) {
        return Portal->CreateSession(QVariantMap{{QStringLiteral("handle_token"), token},
                                                 {QStringLiteral("session_handle_token"), Token},
                                                 {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}});
    });
    SessionPath = answer.Results.value(QStringLiteral("session_handle")).toString();
    if (!answer.Done || answer.Code != 0 || SessionPath.isEmpty()) {
        Why = QStringLiteral("the desktop portal gave no shortcut session");
        return false;
    }
    // The portal names the component after the program's application id, or after the
    // session's token when the program has none (as outside Flatpak and systemd scopes).
    const auto actionsOf = [this](const QString& component) {
        auto reply = Kglobalaccel->allActionsForComponent({component});
        reply.waitForFinished();
        return reply.isError() ? QList<QStringList>{} : reply.value();
    };
    const auto hasProbe = [&](const QList<QStringList>& actions) {
        for (const QStringList& action : actions)
            if (action.size() > 1 && action[1] == probe) return true;
        return false;
    };
    QList<QStringList> actions = actionsOf(Token);
    if (hasProbe(actions)) {
        Component = Token;
    } else {
        auto components = Kglobalaccel->allMainComponents();
        components.waitForFinished();
        for (const QStringList& component : components.isError() ? QList<QStringList>{} : components.value()) {
            if (component.isEmpty() || component[0] == Token) continue;
            actions = actionsOf(component[0]);
            if (hasProbe(actions)) {
                Component = component[0];
                break;
            }
        }
    }
    if (Component.isEmpty()) {
        Why = QStringLiteral("KDE's global shortcuts did not take the portal's shortcut");
        return false;
    }
    // What a killed earlier run left: its bindings go before any of ours is asked for, so
    // none of ours meets its own leftover; and a block of the desktop's shortcuts that it held
    // during a capture ends.
    if (LockFd >= 0)
        for (const QStringList& action : actions)
            if (action.size() > 1 && action[1] != probe) KdeUnbind(action[1]);
    EndLeftBlocks();
    return true;
}

QStringList PortalRegistrarState::KdeAction(const Entry& entry) const {
    return {Component, entry.ShortcutId, Component, entry.Description};
}

void PortalRegistrarState::KdeBind(int id, Entry& entry) {
    entry.Serial = ++Serials;
    BindQueue.push_back({id, entry.Serial});
    PumpBinds();
}

void PortalRegistrarState::PumpBinds() {
    while (BindsInFlight < BindWindow && !BindQueue.empty()) {
        const QueuedBind next = BindQueue.front();
        BindQueue.pop_front();
        const auto it = Entries.find(next.Id);
        if (it == Entries.end() || it->second.Serial != next.Serial) continue;  // unregistered or asked again
        const QStringList action = KdeAction(it->second);
        KdeSend(QStringLiteral("doRegister"), {action});
        auto* watcher = new QDBusPendingCallWatcher(
            Kglobalaccel->setShortcut(action, QList<int>{it->second.KdeCode}, KdeSetPresent | KdeNoAutoloading), this);
        ++BindsInFlight;
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, id = next.Id, serial = next.Serial, watcher] {
            watcher->deleteLater();
            --BindsInFlight;
            KdeBound(id, serial, *watcher);
            PumpBinds();
        });
    }
}

// A call whose answer nothing waits for goes without one, so it does not count against the
// bus's limit of unanswered calls; KGlobalAccel still takes a connection's calls in order.
void PortalRegistrarState::KdeSend(const QString& method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall(Kglobalaccel->service(), Kglobalaccel->path(),
                                                       Kglobalaccel->interface(), method);
    call.setArguments(arguments);
    Bus.send(call);
}

// KGlobalAccel answers with the keys it gave the action: a key that another action holds is
// left out.
void PortalRegistrarState::KdeBound(int id, uint64_t serial, const QDBusPendingCall& call) {
    const auto it = Entries.find(id);
    if (it == Entries.end() || it->second.Serial != serial) return;  // unregistered or asked again since
    QDBusPendingReply<QList<int>> reply = call;
    if (!reply.isError() && reply.value().contains(it->second.KdeCode)) return;
    if (reply.isError()) qCDebug(PortalLog) << "KGlobalAccel refused a binding:" << reply.error().message();
    KdeUnbind(it->second.ShortcutId);
    Refuse(id, RegistrationFailure::TakenElsewhere);
}

void PortalRegistrarState::KdeUnbind(const QString& shortcutId) {
    KdeSend(QStringLiteral("unregister"), {Component, shortcutId});
    ReleasesUnanswered = true;
}

namespace {

const QString BlockMarkerPrefix = QStringLiteral("zabro-capture-block-");

// The user's private folder of the lock and the socket.
QString RuntimeDir() {
    std::string problem;
    return QString::fromStdString(PrivateRuntimeDirectory(problem));
}

QString OwnBlockMarker() {
    const QString dir = RuntimeDir();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + BlockMarkerPrefix + QString::number(::getpid());
}

}  // namespace

// A marker of a Zabro that no longer runs means that its block was never ended.
void PortalRegistrarState::EndLeftBlocks() {
    const QString dir = RuntimeDir();
    if (dir.isEmpty()) return;
    const QStringList markers = QDir(dir).entryList({BlockMarkerPrefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : markers) {
        bool number = false;
        const qint64 pid = name.mid(BlockMarkerPrefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == ::getpid() || (::kill(pid_t(pid), 0) == 0 || errno == EPERM)) continue;
        // Before any of ours is bound, so the start waits for it.
        Kglobalaccel->blockGlobalShortcuts(false).waitForFinished();
        QFile::remove(dir + QLatin1Char('/') + name);
    }
}

// KGlobalAccel keeps a block after the program that asked for it is gone, so the block is
// held only while a key is being recorded, and a marker lets the next start end a block
// that a killed run left.
void PortalRegistrarState::SetBlocked(bool on) {
    if (!Kglobalaccel || Blocked == on) return;
    qCDebug(PortalLog) << "block of the desktop's shortcuts:" << on;
    Blocked = on;
    const QString marker = OwnBlockMarker();
    if (on && !marker.isEmpty()) {
        QFile file(marker);
        file.open(QIODevice::WriteOnly);
    }
    const QDBusPendingCall call = Kglobalaccel->blockGlobalShortcuts(on);
    auto* watcher = new QDBusPendingCallWatcher(call, this);
    ++Awaited;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        --Awaited;
    });
    if (!on) {
        LastKdeCall = call;
        if (!marker.isEmpty()) QFile::remove(marker);
    }
}

bool PortalRegistrarState::BlockForCapture(bool on) {
    if (!ThroughKde()) return false;
    qCDebug(PortalLog) << "capture:" << on;
    if (on == Armed) return true;
    Armed = on;
    HeldModifiers.clear();
    if (on) {
        QCoreApplication::instance()->installEventFilter(this);
    } else {
        QCoreApplication::instance()->removeEventFilter(this);
        SetBlocked(false);
    }
    return true;
}

// A combination's modifiers reach the focused window before its key: while one is held in
// the capture, the desktop's shortcuts are blocked, so that the key reaches the key edit.
bool PortalRegistrarState::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsModifierKey(key->key())) {
            HeldModifiers.insert(key->key());
            SetBlocked(true);
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (IsModifierKey(key->key()) && !key->isAutoRepeat()) {
            HeldModifiers.remove(key->key());
            if (HeldModifiers.isEmpty()) SetBlocked(false);
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
    case QEvent::WindowDeactivate:
        // The releases go elsewhere now.
        HeldModifiers.clear();
        SetBlocked(false);
        break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// ---- The portal's own way: a session binds its shortcuts once, all at once ----

bool PortalRegistrarState::StartPortal() {
    ++Sessions;
    const Answer answer = AwaitRequest([&](const QString& token) {
        return Portal->CreateSession(
            QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("session_handle_token"), Token}});
    });
    SessionPath = answer.Results.value(QStringLiteral("session_handle")).toString();
    if (!answer.Done || answer.Code != 0 || SessionPath.isEmpty()) {
        Why = QStringLiteral("the desktop portal gave no shortcut session");
        return false;
    }
    // Outside KDE Plasma the portal may hand the shortcuts to KDE's backend when no other has
    // them (GNOME before 48, sway); that backend binds nothing there. GNOME's own backend
    // has them from GNOME 48 on.
    const auto registered = [this](const QString& name) { return Bus.interface()->isServiceRegistered(name).value(); };
    if (registered(KdeBackendService)) {
        bool gnomeHasThem = false;
        if (registered(GnomeBackendService)) {
            PortalBackendShortcutsProxy gnome(GnomeBackendService, PortalPath, Bus);
            gnome.setTimeout(ResponseTimeoutMs);
            gnomeHasThem = gnome.version() >= 1;
        }
        if (!gnomeHasThem) {
            Why = QStringLiteral("the desktop portal's shortcuts go to KDE's backend, which works only in KDE Plasma");
            return false;
        }
    }
    return true;
}

bool PortalRegistrarState::PortalRegister(int id, const Entry& entry) {
    Entries[id] = entry;
    Entries[id].Serial = ++Serials;
    ByShortcut[entry.ShortcutId] = id;
    RebindLater();
    return true;
}

// The changes of one pass make one new session.
void PortalRegistrarState::RebindLater() {
    if (RebindDue) return;
    RebindDue = true;
    QTimer::singleShot(0, this, [this] { Rebind(); });
}

void PortalRegistrarState::Rebind() {
    if (Rebinding) return;  // again once the answer is in
    RebindDue = false;
    CloseSession();
    if (Entries.empty()) return;
    Rebinding = true;
    PortalShortcutList list;
    for (const auto& [id, entry] : Entries) list.append(ShortcutOf(entry));
    // Each session's token is new, so that object paths stay unique.
    const QString sessionToken = QStringLiteral("%1_%2").arg(Token).arg(++Sessions);
    OnRequest(
        [this, list, sessionToken](const QString& token) {
            return Portal->CreateSession(QVariantMap{{QStringLiteral("handle_token"), token},
                                                     {QStringLiteral("session_handle_token"), sessionToken}});
        },
        [this, list, asked = Entries](uint code, const QVariantMap& results) {
            SessionPath = results.value(QStringLiteral("session_handle")).toString();
            if (code != 0 || SessionPath.isEmpty()) return Rebound(2, {}, asked);
            OnRequest(
                [this, list](const QString& token) {
                    return Portal->BindShortcuts(QDBusObjectPath(SessionPath), list, QString(),
                                                 QVariantMap{{QStringLiteral("handle_token"), token}});
                },
                [this, asked](uint code, const QVariantMap& results) { Rebound(code, results, asked); });
        });
}

// Each shortcut counts as bound when the answer has it bound to its combination; an answer
// without a list is taken at its word.
void PortalRegistrarState::Rebound(uint code, const QVariantMap& results, const std::map<int, Entry>& asked) {
    Rebinding = false;
    const auto triggers = BoundTriggers(results);
    for (const auto& [id, entry] : asked) {
        const auto current = Entries.find(id);
        if (current == Entries.end() || current->second.Serial != entry.Serial) continue;
        bool bound = code == 0;
        if (bound && triggers) {
            const auto it = triggers->find(entry.ShortcutId);
            bound =
                it != triggers->end() && TriggerNamesCombination(it->second.toStdString(), entry.Modifiers, entry.Key);
        }
        if (!bound) Refuse(id, RegistrationFailure::TakenElsewhere);
    }
    if (RebindDue) Rebind();
}

// ---- Both ways ----

PortalRegistrarState::Entry PortalRegistrarState::EntryFor(int id, unsigned modifiers, unsigned key) const {
    Entry entry{modifiers, key, 0, QStringLiteral("identifier-%1").arg(id), QString(), 0};
    if (auto it = Labels.find(id); it != Labels.end()) {
        entry.ShortcutId = QStringLiteral("hotkey-%1").arg(it->second.Number);
        entry.Description = it->second.Name;
    }
    if (entry.Description.isEmpty()) entry.Description = entry.ShortcutId;
    return entry;
}

PortalShortcut PortalRegistrarState::ShortcutOf(const Entry& entry) {
    return {entry.ShortcutId, QVariantMap{{QStringLiteral("description"), entry.Description},
                                          {QStringLiteral("preferred_trigger"),
                                           QString::fromStdString(PortalTrigger(entry.Modifiers, entry.Key))}}};
}

void PortalRegistrarState::Describe(int id, int32_t number, const QString& name) { Labels[id] = Label{number, name}; }

bool PortalRegistrarState::Register(int id, unsigned modifiers, unsigned key) {
    if (!Confirmed) {
        LastFailure = RegistrationFailure::Unavailable;
        return false;
    }
    LastFailure = RegistrationFailure::KeyNotOnKeyboard;
    if (key == 0 || PortalTrigger(modifiers, key).empty()) return false;
    Entry entry = EntryFor(id, modifiers, key);
    LastFailure = RegistrationFailure::TakenElsewhere;
    for (const auto& [otherId, other] : Entries)
        if (otherId != id && other.Modifiers == modifiers && other.Key == key) return false;  // another of ours
    const auto old = Entries.find(id);
    if (old != Entries.end() && old->second.Modifiers == modifiers && old->second.Key == key &&
        old->second.ShortcutId == entry.ShortcutId) {
        // Every activation registers every hotkey again: nothing to do unless its name, which
        // the desktop shows, changed.
        if (old->second.Description != entry.Description) {
            old->second.Description = entry.Description;
            if (Kde)
                KdeSend(QStringLiteral("doRegister"), {KdeAction(old->second)});
            else
                RebindLater();
        }
        return true;
    }
    if (!Kde) return PortalRegister(id, entry);
    entry.KdeCode = KdeKeyCode(modifiers, key);
    if (entry.KdeCode == 0) {
        // No key of the layout types it as KDE matches it (a dead key, say).
        LastFailure = RegistrationFailure::KeyNotOnKeyboard;
        return false;
    }
    if (old != Entries.end() && old->second.ShortcutId != entry.ShortcutId) {
        KdeUnbind(old->second.ShortcutId);
        ByShortcut.erase(old->second.ShortcutId);
    }
    Entry& stored = Entries[id] = entry;
    ByShortcut[entry.ShortcutId] = id;
    KdeBind(id, stored);
    return true;
}

bool PortalRegistrarState::Unregister(int id) {
    const auto it = Entries.find(id);
    if (it == Entries.end()) return false;
    const QString shortcutId = it->second.ShortcutId;
    Entries.erase(it);
    ByShortcut.erase(shortcutId);
    if (Kde)
        KdeUnbind(shortcutId);
    else
        RebindLater();
    return true;
}

void PortalRegistrarState::Refuse(int id, RegistrationFailure why) {
    const auto it = Entries.find(id);
    if (it == Entries.end()) return;
    ByShortcut.erase(it->second.ShortcutId);
    Entries.erase(it);
    if (Owner.RegistrationFailed) Owner.RegistrationFailed(id, why);
}

void PortalRegistrarState::Activated(const QDBusObjectPath& session, const QString& shortcutId) {
    // The portal sends every client's presses to every client. While the key edit records,
    // our own combinations start nothing.
    if (SessionPath.isEmpty() || session.path() != SessionPath || Armed) return;
    const auto it = ByShortcut.find(shortcutId);
    if (it != ByShortcut.end() && Owner.OnHotKey) Owner.OnHotKey(it->second);
}

void PortalRegistrarState::CloseSession() {
    if (SessionPath.isEmpty()) return;
    PortalSessionProxy session(PortalService, SessionPath, Bus);
    LastPortalCall = session.Close();
    SessionPath.clear();
}

// Every release is sent at once; KGlobalAccel and the portal each answer a connection's calls
// in order, so the answer to the last call to each means that all are done.
void PortalRegistrarState::ReleaseAll() {
    if (Armed) BlockForCapture(false);
    if (Kde && !Component.isEmpty()) {
        for (const auto& [id, entry] : Entries) KdeUnbind(entry.ShortcutId);
        // Releases sent earlier (each Unregister's) go without an answer too: one call that
        // has one, and removes nothing, tells when KGlobalAccel has handled them all.
        if (ReleasesUnanswered) LastKdeCall = Kglobalaccel->unregister(Component, QString());
        ReleasesUnanswered = false;
    }
    BindQueue.clear();
    Entries.clear();
    ByShortcut.clear();
    RebindDue = false;
    CloseSession();
    for (auto* last : {&LastKdeCall, &LastPortalCall})
        if (*last) std::exchange(*last, std::nullopt)->waitForFinished();
}

#include "PortalRegistrarState.moc"
