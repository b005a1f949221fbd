#pragma once
// What the portal registrar keeps and does on the session bus. Every call is sent without
// waiting for its reply, and the replies are handled on the GUI thread as they come, so a
// thousand hotkeys cost no more time before the window shows than ten. Only the start waits
// (for the portal's first session, a bounded time) and the end (for the last release, so that
// every binding is gone before the process ends).
//
// The start confirms that the portal works before the registrar counts as there: a session
// must be created and its shortcut be bound (on KDE: shown under a component of KDE's global
// shortcut service). A portal whose backend does not answer is no portal.
#include "desktop/HotKeyRegistrar.h"

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class KGlobalAccelProxy;
class PortalShortcutsProxy;
class QDBusObjectPath;

using PortalShortcut = QPair<QString, QVariantMap>;
using PortalShortcutList = QList<PortalShortcut>;

class PortalRegistrarState : public QObject {
    Q_OBJECT
public:
    // token: the portal session's name (on KDE also its component's); lockFd >= 0 while this
    // is the one Zabro that uses it, and may clear what an earlier run left behind.
    PortalRegistrarState(HotKeyRegistrar& owner, QString token, int lockFd);
    ~PortalRegistrarState() override;
    PortalRegistrarState(const PortalRegistrarState&) = delete;
    PortalRegistrarState& operator=(const PortalRegistrarState&) = delete;

    // The start's checks; false (with the reason in Why) when the portal does not work here.
    bool Start();
    bool Available() const { return Confirmed; }
    bool ThroughKde() const { return Confirmed && Kde; }
    QString Why;

    void Describe(int id, int32_t number, const QString& name);
    bool Register(int id, unsigned modifiers, unsigned key);
    bool Unregister(int id);
    void ReleaseAll();
    bool BlockForCapture(bool on);
    // No registration awaits the desktop's answer.
    bool Settled() const { return Awaited == 0 && BindQueue.empty() && BindsInFlight == 0 && !RebindDue && !Rebinding; }
    RegistrationFailure LastFailure = RegistrationFailure::TakenElsewhere;

    // How long one reply may take before the call counts as failed.
    static constexpr int ResponseTimeoutMs = 5000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        unsigned Modifiers = 0;
        unsigned Key = 0;
        int KdeCode = 0;
        QString ShortcutId;
        QString Description;
        uint64_t Serial = 0;  // of the request that last set it
    };
    struct Label {
        int32_t Number = 0;
        QString Name;
    };
    struct Answer {
        bool Done = false;
        uint Code = 2;  // 0 success, 1 cancelled, 2 other
        QVariantMap Results;
    };

    Entry EntryFor(int id, unsigned modifiers, unsigned key) const;
    static PortalShortcut ShortcutOf(const Entry& entry);
    QString NextRequestPath(QString& token);
    // Waits (without an event loop: no handler of ours runs meanwhile) for a request's answer.
    Answer AwaitRequest(const std::function<QDBusPendingCall(const QString& token)>& call);
    void OnRequest(const std::function<QDBusPendingCall(const QString& token)>& call,
                   std::function<void(uint code, const QVariantMap& results)> done);

    bool StartKde();
    bool StartPortal();
    QStringList KdeAction(const Entry& entry) const;
    void KdeBind(int id, Entry& entry);
    void PumpBinds();
    void KdeSend(const QString& method, const QVariantList& arguments);
    void KdeBound(int id, uint64_t serial, const QDBusPendingCall& call);
    void KdeUnbind(const QString& shortcutId);
    void SetBlocked(bool on);
    void EndLeftBlocks();

    bool PortalRegister(int id, const Entry& entry);
    void RebindLater();
    void Rebind();
    void Rebound(uint code, const QVariantMap& results, const std::map<int, Entry>& asked);
    void Refuse(int id, RegistrationFailure why);

    void Activated(const QDBusObjectPath& session, const QString& shortcutId);
    void CloseSession();

    HotKeyRegistrar& Owner;
    QString ConnectionName;
    QDBusConnection Bus{QString()};
    std::unique_ptr<PortalShortcutsProxy> Portal;
    std::unique_ptr<KGlobalAccelProxy> Kglobalaccel;
    QString Token;
    int LockFd;
    bool Confirmed = false;
    bool Kde = false;
    QString Component;  // KDE's component of our shortcuts
    QString SessionPath;
    int Requests = 0;
    int Sessions = 0;
    uint64_t Serials = 0;
    int Awaited = 0;  // blocks and unblocks sent, not yet answered
    // Bindings wait here while BindWindow others await their answers: the bus holds only so
    // many unanswered calls of one connection.
    struct QueuedBind {
        int Id;
        uint64_t Serial;
    };
    std::deque<QueuedBind> BindQueue;
    int BindsInFlight = 0;
    static constexpr int BindWindow = 64;
    bool ReleasesUnanswered = false;  // sent without an answer since the last wait
    std::map<int, Entry> Entries;
    std::map<QString, int> ByShortcut;  // shortcut id -> identifier
    std::map<int, Label> Labels;
    // The last call to each service that ends something, awaited at the end.
    std::optional<QDBusPendingCall> LastKdeCall, LastPortalCall;

    // The portal's own way (no KDE): one session binds the whole list; a change is a new one.
    bool RebindDue = false;
    bool Rebinding = false;

    // The capture: armed while the key edit records, blocking while a modifier is held there.
    bool Armed = false;
    bool Blocked = false;
    QSet<int> HeldModifiers;
};
