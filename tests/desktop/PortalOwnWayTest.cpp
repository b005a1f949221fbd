// The portal's own way, where no KDE global shortcut service runs (GNOME 48 and later, other
// desktops whose portal has GlobalShortcuts): a stand-in portal on a private bus answers as the
// portal's interface describes, so the registrar's sessions, refusals and presses are seen
// without such a desktop.
#include "desktop/portal/PortalHotKeyRegistrar.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>
#include <csignal>
#include <map>
#include <mutex>
#include <vector>

using Shortcut = QPair<QString, QVariantMap>;
using Shortcuts = QList<Shortcut>;

namespace {

const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A bus of the test's own that starts nothing by itself; stopped by its process id.
class PrivateBus {
public:
    PrivateBus() {
        QFile config(Dir.filePath(QStringLiteral("bus.conf")));
        config.open(QIODevice::WriteOnly);
        config.write(QStringLiteral("<busconfig><type>session</type><listen>unix:dir=%1</listen><auth>EXTERNAL</auth>"
                                    "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>")
                         .arg(Dir.path())
                         .toUtf8());
        config.close();
        Daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        Daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                      QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
        if (Daemon.waitForStarted(5000) && Daemon.waitForReadyRead(5000))
            Address = QString::fromUtf8(Daemon.readLine()).trimmed();
    }
    ~PrivateBus() {
        Daemon.kill();
        Daemon.waitForFinished();
    }
    QTemporaryDir Dir;
    QProcess Daemon;
    QString Address;
};

// One bus for the process: the D-Bus library reads the session bus's address once.
std::unique_ptr<PrivateBus> SharedBus;
class SharedBusEnd : public ::testing::Environment {
public:
    void TearDown() override { SharedBus.reset(); }
};
[[maybe_unused]] ::testing::Environment* const SharedBusEnding = ::testing::AddGlobalTestEnvironment(new SharedBusEnd);

// The portal's GlobalShortcuts as a stand-in, on a thread of its own (the registrar's start
// waits for its first answer without an event loop).
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    explicit FakePortal(const QString& address) : Address(address) {}
    uint version() const { return 1; }

    std::mutex Mutex;
    int SessionsCreated = 0;
    bool FailSessions = false;
    std::map<QString, QString> BindsOtherwise;  // shortcut id -> the trigger the desktop gives it instead
    QString LastSession;
    QStringList LastBound;

public slots:
    void Open() {
        Bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(Address, QStringLiteral("fake-portal")));
        Bus->registerObject(PortalPath, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
        Bus->registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    void OwnName(const QString& name) { Bus->registerService(name); }
    void Close() {
        Bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message) {
        const QString session = PathOf(QStringLiteral("session"), message, options.value("session_handle_token"));
        bool fail;
        {
            std::lock_guard lock(Mutex);
            ++SessionsCreated;
            fail = FailSessions;
        }
        return Answer(message, options, fail ? 2 : 0, {{QStringLiteral("session_handle"), session}});
    }
    // The full type: an exported slot's arguments are looked up by their type names.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& session, const QList<QPair<QString, QVariantMap>>& shortcuts,
                                  const QString&, const QVariantMap& options, const QDBusMessage& message) {
        Shortcuts bound;
        {
            std::lock_guard lock(Mutex);
            LastSession = session.path();
            LastBound.clear();
            for (const auto& [id, properties] : shortcuts) {
                LastBound << id;
                const auto otherwise = BindsOtherwise.find(id);
                const QString trigger = otherwise != BindsOtherwise.end()
                                            ? otherwise->second
                                            : properties.value(QStringLiteral("preferred_trigger")).toString();
                bound.append({id, {{QStringLiteral("trigger_description"), trigger}}});
            }
        }
        return Answer(message, options, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
    }
    void Press(const QString& session, const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(
            PortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(0) << QVariantMap();
        Bus->send(signal);
    }

private:
    static QString PathOf(const QString& kind, const QDBusMessage& message, const QVariant& token) {
        const QString sender = message.service().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
        return PortalPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') + token.toString();
    }
    // The request's object path at once; its Response after the reply, as the portal sends it.
    QDBusObjectPath Answer(const QDBusMessage& message, const QVariantMap& options, uint code,
                           const QVariantMap& results) {
        const QString request = PathOf(QStringLiteral("request"), message, options.value("handle_token"));
        QMetaObject::invokeMethod(
            this,
            [this, request, code, results] {
                QDBusMessage response = QDBusMessage::createSignal(
                    request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
                response << code << results;
                Bus->send(response);
            },
            Qt::QueuedConnection);
        return QDBusObjectPath(request);
    }

    QString Address;
    std::unique_ptr<QDBusConnection> Bus;
};

class PortalOwnWay : public ::testing::Test {
protected:
    void SetUp() override {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<Shortcuts>();
        if (!SharedBus) SharedBus = std::make_unique<PrivateBus>();
        ASSERT_FALSE(SharedBus->Address.isEmpty()) << "no private bus";
        Address.emplace("DBUS_SESSION_BUS_ADDRESS", SharedBus->Address.toStdString());
        Portal = std::make_unique<FakePortal>(SharedBus->Address);
        Portal->moveToThread(&Thread);
        Thread.start();
        QMetaObject::invokeMethod(Portal.get(), &FakePortal::Open, Qt::BlockingQueuedConnection);
    }
    void TearDown() override {
        Registrar.reset();
        QMetaObject::invokeMethod(Portal.get(), &FakePortal::Close, Qt::BlockingQueuedConnection);
        Thread.quit();
        Thread.wait();
    }
    void Start() {
        Registrar = std::make_unique<PortalHotKeyRegistrar>("zabro_test");
        Registrar->OnHotKey = [this](int id) { Pressed.push_back(id); };
        Registrar->RegistrationFailed = [this](int id, RegistrationFailure) { Refused.push_back(id); };
    }
    void Register(int id, unsigned modifiers, unsigned key) {
        Registrar->DescribeHotKey(id, id, "Hotkey");
        EXPECT_TRUE(Registrar->RegisterHotKey(id, modifiers, key)) << id;
    }
    void Settle() {
        QElapsedTimer timer;
        timer.start();
        while (!Registrar->Settled() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(Registrar->Settled());
    }
    QString BoundSession() {
        std::lock_guard lock(Portal->Mutex);
        return Portal->LastSession;
    }
    // Presses the shortcuts in the sessions, then a last one that must arrive; returns what
    // arrived before it.
    std::vector<int> Presses(const std::vector<std::pair<QString, QString>>& presses, const QString& lastSession,
                             const QString& last, int lastId) {
        Pressed.clear();
        for (const auto& press : presses)
            QMetaObject::invokeMethod(Portal.get(), [this, press] { Portal->Press(press.first, press.second); });
        QMetaObject::invokeMethod(Portal.get(), [this, lastSession, last] { Portal->Press(lastSession, last); });
        QElapsedTimer timer;
        timer.start();
        while ((Pressed.empty() || Pressed.back() != lastId) && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(!Pressed.empty() && Pressed.back() == lastId) << "the last press did not arrive";
        if (!Pressed.empty()) Pressed.pop_back();
        return Pressed;
    }

    std::optional<ScopedEnv> Address;
    ScopedEnv Desktop{"XDG_CURRENT_DESKTOP", std::string("GNOME")};
    QThread Thread;
    std::unique_ptr<FakePortal> Portal;
    std::unique_ptr<PortalHotKeyRegistrar> Registrar;
    std::vector<int> Pressed;
    std::vector<int> Refused;
};

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;

}  // namespace

// The hotkeys of one pass make one new session; a press in it reaches its identifier, one of
// a session that a change replaced reaches nothing.
TEST_F(PortalOwnWay, APassBindsInOneSessionAndOnlyItsPressesCount) {
    Start();
    ASSERT_TRUE(Registrar->Available()) << Registrar->WhyUnavailable();
    EXPECT_FALSE(Registrar->ThroughKde());
    Register(1, CtrlAlt, 'E');
    Register(2, MOD_SHIFT, 0x74);
    Register(3, MOD_WIN, 'E');
    Settle();
    {
        std::lock_guard lock(Portal->Mutex);
        EXPECT_EQ(Portal->SessionsCreated, 2);  // the start's, and the pass's
        EXPECT_EQ(Portal->LastBound, (QStringList{"hotkey-1", "hotkey-2", "hotkey-3"}));
    }
    const QString first = BoundSession();
    EXPECT_EQ(Presses({{first, "hotkey-1"}, {first, "hotkey-3"}}, first, "hotkey-2", 2), (std::vector<int>{1, 3}));
    EXPECT_EQ(Refused, std::vector<int>{});

    EXPECT_TRUE(Registrar->UnregisterHotKey(1));
    Settle();
    const QString second = BoundSession();
    EXPECT_NE(second, first);
    {
        std::lock_guard lock(Portal->Mutex);
        EXPECT_EQ(Portal->LastBound, (QStringList{"hotkey-2", "hotkey-3"}));
    }
    EXPECT_EQ(Presses({{first, "hotkey-2"}, {second, "hotkey-1"}}, second, "hotkey-3", 3), std::vector<int>{});
}

// The desktop (or its user) may bind a shortcut to another combination than asked: that
// hotkey is refused, the others stand.
TEST_F(PortalOwnWay, AShortcutBoundOtherwiseIsRefused) {
    {
        std::lock_guard lock(Portal->Mutex);
        Portal->BindsOtherwise["hotkey-7"] = QStringLiteral("CTRL+ALT+X");
    }
    Start();
    ASSERT_TRUE(Registrar->Available());
    Register(7, CtrlAlt, 'E');
    Register(8, CtrlAlt, 'J');
    Settle();
    EXPECT_EQ(Refused, std::vector<int>{7});
    const QString session = BoundSession();
    EXPECT_EQ(Presses({{session, "hotkey-7"}}, session, "hotkey-8", 8), std::vector<int>{});
}

// A portal that gives no session (no backend answers) is no way at all.
TEST_F(PortalOwnWay, APortalThatGivesNoSessionIsNoWay) {
    {
        std::lock_guard lock(Portal->Mutex);
        Portal->FailSessions = true;
    }
    Start();
    EXPECT_FALSE(Registrar->Available());
    EXPECT_EQ(Registrar->WhyUnavailable(), "the desktop portal gave no shortcut session");
    EXPECT_FALSE(Registrar->RegisterHotKey(1, CtrlAlt, 'E'));
    EXPECT_EQ(Registrar->LastFailure(), RegistrationFailure::Unavailable);
}

// Outside KDE Plasma, a portal whose shortcuts go to KDE's backend (the only one there that has
// them, as on GNOME before 48 or sway with KDE's portal installed) binds nothing: no way.
TEST_F(PortalOwnWay, KdesBackendOutsideKdeIsNoWay) {
    QMetaObject::invokeMethod(
        Portal.get(), [this] { Portal->OwnName(QStringLiteral("org.freedesktop.impl.portal.desktop.kde")); },
        Qt::BlockingQueuedConnection);
    Start();
    EXPECT_FALSE(Registrar->Available());
    EXPECT_EQ(Registrar->WhyUnavailable(),
              "the desktop portal's shortcuts go to KDE's backend, which works only in KDE Plasma");
}

#include "PortalOwnWayTest.moc"
