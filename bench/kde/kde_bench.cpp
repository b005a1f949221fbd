// The window and the registration on KDE Wayland (bench/kde_bench.sh runs it in a headless KDE
// session), against the floors: a bare Qt list window with as many lines, and a bare client of
// KGlobalAccel that binds and releases as many shortcuts with every call sent at once.
//   bench-kde zabro FILE N   the window painted with N rows, the wait of an input event right
//                            after, and an Edit that renames a hotkey
//   bench-kde bare N         the bare window painted, the wait of an input event right after
//   bench-kde floor N        N shortcuts bound (each answered), then released (each answered)
//   bench-kde client CMD...  another portal client on Zabro's path: a portal session whose
//                            shortcut KGlobalAccel binds to Ctrl+Alt+Shift+Super+F11, which
//                            starts CMD at each press; prints "ready" once bound
// Each figure is printed as "name value" in milliseconds. BENCH_T0_NS in the environment is the
// wall clock (CLOCK_REALTIME, ns) just before the process was started.
#include "app/FormMain.h"
#include "app/ZabroApplication.h"
#include "bench/window/WindowBenchSupport.h"
#include "dialogs/FormHotKeyDefine.h"
#include "platform/MessageBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

namespace {

// How long an event posted now waits until the loop takes it: what a key press would wait.
double InputWait() {
    const int64_t start = WallNs();
    double waited = -1;
    QObject target;
    QMetaObject::invokeMethod(
        &target, [&] { waited = MsSince(start); }, Qt::QueuedConnection);
    RunUntilIdle([&] { return waited >= 0; });
    return waited;
}

int RunBare(int argc, char** argv, int64_t t0) {
    QApplication app(argc, argv);
    const int lines = std::atoi(argv[2]);
    QListWidget list;
    for (int i = 0; i < lines; ++i) list.addItem(QStringLiteral("Hotkey %1 (Strg+Alt+A)").arg(i));
    list.resize(419, 329);
    PaintWatch painted(list.viewport(), [] { return true; });
    list.show();
    RunUntilIdle([&] { return painted.Painted; });
    Print("window_ms", MsSince(t0));
    Print("input_ms", InputWait());
    return 0;
}

int RunZabro(int argc, char** argv, int64_t t0) {
    QApplication app(argc, argv);
    const int count = std::atoi(argv[3]);
    ZabroApplication zabro;
    if (!zabro.Start(argv[2])) return 1;
    TFormMain& form = *zabro.MainForm();
    QAbstractItemModel* rows = form.LBListe->model();
    PaintWatch painted(form.LBListe->viewport(), [&] { return rows->rowCount() == count; });
    QApplication::setQuitOnLastWindowClosed(false);
    form.show();
    RunUntilIdle([&] { return painted.Painted; });
    Print("window_ms", MsSince(t0));
    Print("input_ms", InputWait());

    SetMessageBoxHook([](const std::string&, const std::string&, unsigned) { return IDNO; });
    DialogAnswer answer;
    app.installEventFilter(&answer);
    // The Edit alone: after KDE's answers to the start's registrations are in.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    RunUntilIdle();
    form.LBListe->setCurrentIndex(rows->index(count / 3, 0));
    answer.Action = [](TFormHotKeyDefine& dialog) {
        dialog.TxtName->setText(QStringLiteral("Renamed hotkey"));
        dialog.BtnOK->click();
    };
    const int64_t start = WallNs();
    form.BtnEditClick();
    RunUntilIdle();
    Print("edit_ok_ms", MsSince(start));
    std::fflush(stdout);
    _exit(0);
}

QDBusMessage KglobalaccelCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
                                       QStringLiteral("org.kde.KGlobalAccel"), method);
    call.setArguments(arguments);
    return call;
}

// Distinct shortcuts, as many as asked for: Qt keys from 0x21 on with four modifier sets.
int FloorKey(int i) {
    const int modifiers[] = {int(Qt::CTRL | Qt::ALT | Qt::META), int(Qt::CTRL | Qt::META), int(Qt::ALT | Qt::META),
                             int(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META)};
    return modifiers[(i / 90) % 4] | (0x21 + i % 90);
}

// The least a client does: the calls that need no answer sent without one, the bindings' in a
// window as wide as the registrar's (the bus holds only so many unanswered calls), and the
// release answered only for its last call.
int RunFloor(int argc, char** argv, int64_t t0) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    const int count = std::atoi(argv[2]);
    const QString component = QStringLiteral("floor_%1").arg(::getpid());
    const auto action = [&](int i) {
        return QStringList{component, QStringLiteral("s%1").arg(i), component, QStringLiteral("S")};
    };
    constexpr size_t Window = 64;
    std::vector<QDBusPendingCall> inFlight;
    int failed = 0;
    const auto finishOne = [&] {
        inFlight.front().waitForFinished();
        if (inFlight.front().isError()) ++failed;
        inFlight.erase(inFlight.begin());
    };
    for (int i = 0; i < count; ++i) {
        bus.send(KglobalaccelCall(QStringLiteral("doRegister"), {action(i)}));
        if (inFlight.size() == Window) finishOne();
        inFlight.push_back(bus.asyncCall(KglobalaccelCall(
            QStringLiteral("setShortcut"), {action(i), QVariant::fromValue(QList<int>{FloorKey(i)}), 6u})));
    }
    while (!inFlight.empty()) finishOne();
    Print("register_ms", MsSince(t0));
    if (failed) std::fprintf(stderr, "bench-kde floor: %d bindings failed\n", failed);
    const int64_t start = WallNs();
    for (int i = 0; i + 1 < count; ++i)
        bus.send(KglobalaccelCall(QStringLiteral("unregister"), {component, action(i)[1]}));
    bus.asyncCall(KglobalaccelCall(QStringLiteral("unregister"), {component, action(count - 1)[1]})).waitForFinished();
    Print("release_ms", MsSince(start));
    return failed ? 1 : 0;
}

// The portal's answers and presses, for the bare client.
class PortalSignals : public QObject {
    Q_OBJECT
public:
    QString Session;
    std::function<void()> Pressed;

public slots:
    void Response(uint code, const QVariantMap& results) {
        if (code == 0) Session = results.value(QStringLiteral("session_handle")).toString();
    }
    void Activated(const QDBusObjectPath& session, const QString&, qulonglong, const QVariantMap&) {
        if (session.path() == Session && Pressed) Pressed();
    }
};

int RunClient(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<QPair<QString, QVariantMap>>();
    qDBusRegisterMetaType<QList<QPair<QString, QVariantMap>>>();
    qRegisterMetaType<QDBusObjectPath>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
    const QString token = QStringLiteral("bare_%1").arg(::getpid());
    PortalSignals signals_;
    const QString sender = bus.baseService().mid(1).replace(QLatin1Char('.'), QLatin1Char('_'));
    bus.connect(portal, path + QStringLiteral("/request/") + sender + QStringLiteral("/c1"),
                QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"), &signals_,
                SLOT(Response(uint, QVariantMap)));
    bus.connect(portal, path, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"),
                &signals_, SLOT(Activated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    QDBusMessage create = QDBusMessage::createMethodCall(
        portal, path, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("CreateSession"));
    const QList<QPair<QString, QVariantMap>> shortcuts{
        {QStringLiteral("s"), {{QStringLiteral("description"), QStringLiteral("S")}}}};
    create.setArguments({QVariantMap{{QStringLiteral("handle_token"), QStringLiteral("c1")},
                                     {QStringLiteral("session_handle_token"), token},
                                     {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts)}}});
    bus.call(create);
    RunUntilIdle([&] { return !signals_.Session.isEmpty(); });
    const QStringList action{token, QStringLiteral("s"), token, QStringLiteral("S")};
    bus.call(KglobalaccelCall(QStringLiteral("doRegister"), {action}));
    const int key = int(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META) | Qt::Key_F11;
    bus.call(KglobalaccelCall(QStringLiteral("setShortcut"), {action, QVariant::fromValue(QList<int>{key}), 6u}));
    signals_.Pressed = [argv] {
        pid_t child;
        if (posix_spawnp(&child, argv[2], nullptr, nullptr, argv + 2, environ) == 0) waitpid(child, nullptr, WNOHANG);
    };
    std::signal(SIGCHLD, SIG_IGN);  // no zombie left
    std::puts("ready");
    std::fflush(stdout);
    // Ended by a signal; bench/kde_press_bench.sh frees its binding.
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    const int64_t t0 = StartTime();
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bare" && argc == 3) return RunBare(argc, argv, t0);
    if (mode == "zabro" && argc == 4) return RunZabro(argc, argv, t0);
    if (mode == "floor" && argc == 3) return RunFloor(argc, argv, t0);
    if (mode == "client" && argc >= 3) return RunClient(argc, argv);
    std::fprintf(stderr, "usage: %s zabro FILE N | bare N | floor N | client COMMAND...\n", argv[0]);
    return 2;
}

#include "kde_bench.moc"
