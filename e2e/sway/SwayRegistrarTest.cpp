// The sway registrar against a real headless sway (run by with-sway.sh), key presses through
// wtype's virtual keyboard (key symbols: wtype uploads its own keymap).
#include "desktop/sway/SwayHotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr int SentinelId = 0xC0FF;

// One combination in wtype's words: modifiers held around the key.
QStringList WtypeArgs(const QString& combination) {
    QStringList words = combination.split(QLatin1Char('+'));
    const QString key = words.takeLast();
    QStringList args;
    for (const QString& modifier : words) args << QStringLiteral("-M") << modifier;
    args << QStringLiteral("-k") << key;
    for (auto it = words.crbegin(); it != words.crend(); ++it) args << QStringLiteral("-m") << *it;
    return args;
}

void Press(const QString& combination) {
    EXPECT_EQ(QProcess::execute(QStringLiteral("wtype"), WtypeArgs(combination)), 0) << qPrintable(combination);
}

QString UserRan() {
    QFile file(qEnvironmentVariable("WITH_SWAY_USER_RAN"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

class SwayRegistrar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(State.isValid());
        Registrar = Make();
        ASSERT_TRUE(Registrar->Connected());
        ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    }
    std::unique_ptr<SwayHotKeyRegistrar> Make() {
        auto registrar = std::make_unique<SwayHotKeyRegistrar>(std::string(), StateFile());
        registrar->OnHotKey = [this](int id) { Received.push_back(id); };
        return registrar;
    }
    std::string StateFile() const { return State.filePath(QStringLiteral("bindings")).toStdString(); }

    // Presses the combinations (wtype's modifier names: ctrl, alt, shift, logo), then the
    // sentinel; what arrived before the sentinel.
    std::vector<int> Presses(const QStringList& combinations, int timeoutMs = 5000) {
        Received.clear();
        // The registrar sends its commands at the next turn of the event loop.
        QCoreApplication::processEvents();
        for (const QString& combination : combinations) Press(combination);
        Press(QStringLiteral("ctrl+shift+F12"));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs && (Received.empty() || Received.back() != SentinelId))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (timeoutMs >= 5000) {
            EXPECT_TRUE(!Received.empty() && Received.back() == SentinelId) << "the sentinel press did not arrive";
        }
        std::vector<int> before = std::exchange(Received, {});
        if (!before.empty() && before.back() == SentinelId) before.pop_back();
        return before;
    }

    QTemporaryDir State;
    std::unique_ptr<SwayHotKeyRegistrar> Registrar;
    std::vector<int> Received;
};

TEST_F(SwayRegistrar, PressesOfEveryModifierSetArriveOnceEach) {
    // clang-format off
    const struct { unsigned Modifiers; unsigned Key; QString Press; } cases[] = {
        {CtrlAlt, 'J', "ctrl+alt+j"},
        {MOD_SHIFT, 0x74, "shift+F5"},
        {MOD_WIN, 'E', "logo+e"},
        {MOD_WIN | MOD_SHIFT, '1', "logo+shift+1"},
        {MOD_CONTROL, 0x7A, "ctrl+F11"},
        {CtrlAlt, 0xBD, "ctrl+alt+minus"},
    };
    // clang-format on
    int id = 1;
    for (const auto& c : cases) ASSERT_TRUE(Registrar->RegisterHotKey(id++, c.Modifiers, c.Key)) << qPrintable(c.Press);
    QStringList presses;
    for (const auto& c : cases) presses << c.Press;
    EXPECT_EQ(Presses(presses), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Unregistered: the combination does nothing.
    ASSERT_TRUE(Registrar->UnregisterHotKey(1));
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+j"), QStringLiteral("shift+F5")}), (std::vector<int>{2}));
}

TEST_F(SwayRegistrar, TheUsersOwnBindingsAreHeldByTheDesktopAndKeepWorking) {
    QFile::remove(qEnvironmentVariable("WITH_SWAY_USER_RAN"));
    // Ctrl+Alt+U in the configuration itself, Super+F2 in the block of an included file.
    for (const auto& [modifiers, key] : {std::pair{CtrlAlt, unsigned('U')}, std::pair{unsigned(MOD_WIN), 0x71u}}) {
        EXPECT_FALSE(Registrar->RegisterHotKey(7, modifiers, key));
        EXPECT_EQ(Registrar->LastFailure(), RegistrationFailure::TakenByDesktop);
    }
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+u"), QStringLiteral("logo+F2")}), std::vector<int>{});
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000 && UserRan() != QLatin1String("user\nuser-f2")) QCoreApplication::processEvents();
    EXPECT_EQ(UserRan(), QStringLiteral("user\nuser-f2"));
}

TEST_F(SwayRegistrar, ReRegisteringMovesTheBindingAndAReloadBindsAgain) {
    ASSERT_TRUE(Registrar->RegisterHotKey(3, CtrlAlt, 'A'));
    ASSERT_TRUE(Registrar->RegisterHotKey(3, CtrlAlt, 'B'));
    ASSERT_TRUE(Registrar->RegisterHotKey(8, CtrlAlt, 'R'));
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+a"), QStringLiteral("ctrl+alt+b")}), std::vector<int>{3});
    // The reloaded configuration binds Ctrl+Alt+R itself: Zabro gives it up and says so.
    QFile included(qEnvironmentVariable("WITH_SWAY_INCLUDED"));
    ASSERT_TRUE(included.open(QIODevice::ReadOnly));
    const QByteArray original = included.readAll();
    included.close();
    ASSERT_TRUE(included.open(QIODevice::Append));
    included.write("bindsym Ctrl+Mod1+r exec true\n");
    included.close();
    std::vector<std::pair<int, RegistrationFailure>> refused;
    Registrar->RegistrationFailed = [&](int id, RegistrationFailure why) { refused.emplace_back(id, why); };
    ASSERT_EQ(QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("reload")}), 0);
    // The reload's event reaches the registrar in the event loop, which binds again: the
    // presses are tried until they arrive.
    std::vector<int> got;
    for (int attempt = 0; attempt < 20 && got != std::vector<int>{3}; ++attempt)
        got = Presses({QStringLiteral("ctrl+alt+b")}, 500);
    EXPECT_EQ(got, std::vector<int>{3});
    EXPECT_EQ(refused, (std::vector<std::pair<int, RegistrationFailure>>{{8, RegistrationFailure::TakenByDesktop}}));
    ASSERT_TRUE(included.open(QIODevice::WriteOnly | QIODevice::Truncate));
    included.write(original);
    included.close();
    ASSERT_EQ(QProcess::execute(QStringLiteral("swaymsg"), {QStringLiteral("reload")}), 0);
}

TEST_F(SwayRegistrar, AKilledRunsBindingsGoAtTheNextStartAndTheEndReleasesAll) {
    ASSERT_TRUE(Registrar->RegisterHotKey(4, CtrlAlt, 'K'));
    QCoreApplication::processEvents();  // the binding is made, and remembered
    // A run that ends without releasing (as SIGKILL would): its bindings stay in sway.
    const std::string killedState = StateFile() + ".killed";
    ASSERT_TRUE(QFile::copy(QString::fromStdString(StateFile()), QString::fromStdString(killedState)));
    Registrar.reset();
    ASSERT_EQ(QProcess::execute(QStringLiteral("swaymsg"),
                                {QStringLiteral("bindsym --no-repeat Ctrl+Mod1+k nop zabro-hotkey 4")}),
              0);
    QFile::remove(QString::fromStdString(StateFile()));
    ASSERT_TRUE(QFile::rename(QString::fromStdString(killedState), QString::fromStdString(StateFile())));

    Registrar = Make();
    ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    QCoreApplication::processEvents();
    // The leftover is gone: sway's own "no binding" answer to an unbind proves it.
    QProcess unbind;
    unbind.start(QStringLiteral("swaymsg"), {QStringLiteral("unbindsym Ctrl+Mod1+k")});
    ASSERT_TRUE(unbind.waitForFinished());
    EXPECT_NE(unbind.exitCode(), 0) << unbind.readAllStandardOutput().constData();
    EXPECT_EQ(Presses({QStringLiteral("ctrl+alt+k")}), std::vector<int>{});

    Registrar->ReleaseAll();
    unbind.start(QStringLiteral("swaymsg"), {QStringLiteral("unbindsym Ctrl+Shift+F12")});
    ASSERT_TRUE(unbind.waitForFinished());
    EXPECT_NE(unbind.exitCode(), 0) << "the sentinel's binding outlived ReleaseAll";
}

}  // namespace
