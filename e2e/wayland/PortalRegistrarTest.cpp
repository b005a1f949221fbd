// The portal registrar against the real desktop portal with KDE's backend on a headless KWin
// (run by with-kwin.sh), key presses injected through KWin's fake input.
#include "desktop/portal/PortalHotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr int SentinelId = 0xC0FF;

// Presses the combinations (fake-keys syntax) and then the sentinel, Ctrl+Shift+F12, and
// returns what arrived in `received` before the sentinel.
std::vector<int> Press(const QStringList& keys, std::vector<int>& received) {
    received.clear();
    EXPECT_EQ(QProcess::execute(QStringLiteral(FAKE_KEYS), QStringList(keys) << QStringLiteral("ctrl+shift+F12")), 0);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && (received.empty() || received.back() != SentinelId))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(!received.empty() && received.back() == SentinelId) << "the sentinel press did not arrive";
    std::vector<int> before = std::exchange(received, {});
    if (!before.empty() && before.back() == SentinelId) before.pop_back();
    return before;
}

// Registering answers at once; the desktop's answers follow.
void Settle(const PortalHotKeyRegistrar& registrar) {
    QElapsedTimer timer;
    timer.start();
    while (!registrar.Settled() && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(registrar.Settled()) << "the desktop did not answer every registration";
}

class PortalRegistrar : public ::testing::Test {
protected:
    void SetUp() override {
        Registrar = std::make_unique<PortalHotKeyRegistrar>();
        ASSERT_TRUE(Registrar->Available());
        ASSERT_TRUE(Registrar->ThroughKde());
        Registrar->OnHotKey = [this](int id) { Received.push_back(id); };
        Registrar->RegistrationFailed = [this](int id, RegistrationFailure) { Refused.push_back(id); };
        Registrar->DescribeHotKey(SentinelId, 999, "Sentinel");
        ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    }
    std::vector<int> Presses(const QStringList& keys) {
        Settle(*Registrar);
        return Press(keys, Received);
    }
    // The identifiers the desktop refused since the last call.
    std::vector<int> RefusedSoFar() {
        Settle(*Registrar);
        return std::exchange(Refused, {});
    }

    std::unique_ptr<PortalHotKeyRegistrar> Registrar;
    std::vector<int> Received;
    std::vector<int> Refused;
};

// What arrives for another session may come after our sentinel: wait for it.
std::vector<int> AwaitPresses(std::vector<int>& received, size_t count) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 5000 && received.size() < count)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
    return received;
}

// A second program with a portal session of its own.
struct OtherClient {
    explicit OtherClient(const char* token) : Registrar(token) {
        Registrar.OnHotKey = [this](int id) { Received.push_back(id); };
        Registrar.RegistrationFailed = [this](int id, RegistrationFailure) { Refused.push_back(id); };
    }
    // Binds and waits for the desktop's answer: true when it took the combination.
    bool Bind(int id, unsigned modifiers, unsigned key) {
        if (!Registrar.RegisterHotKey(id, modifiers, key)) return false;
        Settle(Registrar);
        return std::find(Refused.begin(), Refused.end(), id) == Refused.end();
    }
    PortalHotKeyRegistrar Registrar;
    std::vector<int> Received;
    std::vector<int> Refused;
};

}  // namespace

TEST_F(PortalRegistrar, PressesOfCtrlAltShiftAndSuperCombinationsReachTheirIdentifiers) {
    struct Case {
        int Id;
        unsigned Modifiers;
        unsigned Key;
        const char* Press;
    };
    const Case cases[] = {
        {1, CtrlAlt, 'E', "ctrl+alt+e"},
        {2, MOD_SHIFT, 0x74, "shift+F5"},
        {3, MOD_WIN, 'E', "super+e"},
        {4, MOD_CONTROL | MOD_WIN, '1', "ctrl+super+1"},
    };
    for (const Case& c : cases) {
        Registrar->DescribeHotKey(c.Id, c.Id, "Hotkey");
        EXPECT_TRUE(Registrar->RegisterHotKey(c.Id, c.Modifiers, c.Key)) << c.Press;
    }
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{});
    EXPECT_EQ(Presses({"ctrl+alt+e", "shift+F5", "super+e", "ctrl+super+1", "ctrl+alt+e"}),
              (std::vector<int>{1, 2, 3, 4, 1}));
    // Ctrl+Alt+E is not Ctrl+Alt+Shift+E, nor E alone with Super+Alt.
    EXPECT_EQ(Presses({"ctrl+alt+shift+e", "super+alt+e"}), std::vector<int>{});
}

TEST_F(PortalRegistrar, ReRegisteringMovesTheCombinationAndUnregisteringFreesIt) {
    Registrar->DescribeHotKey(5, 5, "Editor");
    ASSERT_TRUE(Registrar->RegisterHotKey(5, CtrlAlt, 'A'));
    ASSERT_TRUE(Registrar->RegisterHotKey(5, CtrlAlt, 'B'));
    EXPECT_EQ(Presses({"ctrl+alt+a", "ctrl+alt+b"}), std::vector<int>{5});
    // Another identifier of ours cannot take it.
    EXPECT_FALSE(Registrar->RegisterHotKey(6, CtrlAlt, 'B'));

    EXPECT_TRUE(Registrar->UnregisterHotKey(5));
    EXPECT_FALSE(Registrar->UnregisterHotKey(5));
    EXPECT_EQ(Presses({"ctrl+alt+b"}), std::vector<int>{});
    OtherClient other("zabro_other_a");
    EXPECT_TRUE(other.Bind(1, CtrlAlt, 'B'));
    EXPECT_TRUE(other.Bind(2, CtrlAlt, 'A'));
    EXPECT_EQ(Presses({"ctrl+alt+b", "ctrl+alt+a"}), std::vector<int>{});
    EXPECT_EQ(AwaitPresses(other.Received, 2), (std::vector<int>{1, 2}));
}

TEST_F(PortalRegistrar, ACombinationAnotherClientHoldsIsRefusedAndItsPressesStayThere) {
    OtherClient other("zabro_other_b");
    ASSERT_TRUE(other.Bind(1, CtrlAlt, 'H'));
    Registrar->DescribeHotKey(7, 7, "Taken");
    Registrar->RegisterHotKey(7, CtrlAlt, 'H');
    Registrar->DescribeHotKey(8, 8, "Free");
    ASSERT_TRUE(Registrar->RegisterHotKey(8, CtrlAlt, 'J'));
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{7});
    // The portal tells every client of every press: each gets only its own session's.
    EXPECT_EQ(Presses({"ctrl+alt+h", "ctrl+alt+j"}), std::vector<int>{8});
    EXPECT_EQ(AwaitPresses(other.Received, 1), std::vector<int>{1});
    // The refused one holds nothing: once the other program let go, it can have it.
    other.Registrar.ReleaseAll();
    ASSERT_TRUE(Registrar->RegisterHotKey(7, CtrlAlt, 'H'));
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{});
    EXPECT_EQ(Presses({"ctrl+alt+h"}), std::vector<int>{7});
}

// Deleting every hotkey leaves the session without a shortcut; a new one must still arrive.
TEST_F(PortalRegistrar, AHotKeyAddedAfterTheLastWasRemovedStillArrives) {
    ASSERT_TRUE(Registrar->UnregisterHotKey(SentinelId));
    Registrar->DescribeHotKey(11, 11, "New");
    ASSERT_TRUE(Registrar->RegisterHotKey(11, CtrlAlt, 'P'));
    ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    EXPECT_EQ(Presses({"ctrl+alt+p"}), std::vector<int>{11});
}

TEST_F(PortalRegistrar, TheEndOfARegistrarReleasesItsCombinations) {
    {
        OtherClient first("zabro_other_c");
        ASSERT_TRUE(first.Bind(1, CtrlAlt, 'K'));
    }
    Registrar->DescribeHotKey(9, 9, "Later");
    ASSERT_TRUE(Registrar->RegisterHotKey(9, CtrlAlt, 'K'));
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{});
    EXPECT_EQ(Presses({"ctrl+alt+k"}), std::vector<int>{9});
}

// A killed run leaves its bindings in KDE's settings, on the very combinations the next run
// asks for again: they are the next run's own, and must not count as another program's.
TEST_F(PortalRegistrar, BindingsThatAKilledRunLeftBehindAreClearedAtTheNextStart) {
    Registrar.reset();
    auto kde = [](const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
                                           QStringLiteral("org.kde.KGlobalAccel"), method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call);
    };
    const auto leave = [&](const char* shortcutId, int code) {
        const QStringList action{"zabro", shortcutId, "zabro", "Left behind"};
        kde(QStringLiteral("doRegister"), {action});
        kde(QStringLiteral("setShortcut"), {action, QVariant::fromValue(QList<int>{code}), 6u});
    };
    const auto freeElsewhere = [&](int code) {
        return kde(QStringLiteral("isGlobalShortcutAvailable"), {code, QStringLiteral("elsewhere")})
            .arguments()
            .value(0)
            .toBool();
    };
    const int ctrlAltL = (Qt::CTRL | Qt::ALT | Qt::Key_L).toCombined();
    const int ctrlAltN = (Qt::CTRL | Qt::ALT | Qt::Key_N).toCombined();
    const int sentinel = (Qt::CTRL | Qt::SHIFT | Qt::Key_F12).toCombined();
    leave("hotkey-10", ctrlAltL);   // the same hotkey, the same combination
    leave("hotkey-42", ctrlAltN);   // a hotkey the new list no longer has
    leave("hotkey-998", sentinel);  // another hotkey on a combination the new list gives another
    ASSERT_FALSE(freeElsewhere(ctrlAltL));
    ASSERT_FALSE(freeElsewhere(ctrlAltN));

    SetUp();
    Registrar->DescribeHotKey(10, 10, "Mine");
    ASSERT_TRUE(Registrar->RegisterHotKey(10, CtrlAlt, 'L'));
    Registrar->DescribeHotKey(11, 11, "Also mine");
    ASSERT_TRUE(Registrar->RegisterHotKey(11, CtrlAlt, 'M'));
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{});
    EXPECT_TRUE(freeElsewhere(ctrlAltN));
    EXPECT_EQ(Presses({"ctrl+alt+l", "ctrl+alt+n", "ctrl+alt+m"}), (std::vector<int>{10, 11}));
}

// KDE matches Shift with a digit or a symbol key by what it types (Ctrl+Shift+2 is Ctrl+@):
// every modifier set fires with digits and punctuation.
TEST_F(PortalRegistrar, DigitsAndPunctuationFireWithEveryModifierSet) {
    struct Key {
        unsigned Vk;
        const char* Name;
    };
    const Key keys[] = {{'1', "1"},           {'0', "0"},     {0xBD, "minus"}, {0xBF, "slash"}, {0xDB, "bracketleft"},
                        {0xDE, "apostrophe"}, {0xBC, "comma"}};
    struct Set {
        unsigned Modifiers;
        const char* Names;
    };
    std::vector<Set> sets;
    const Set bases[] = {{MOD_CONTROL, "ctrl"},
                         {MOD_ALT, "alt"},
                         {MOD_WIN, "super"},
                         {MOD_CONTROL | MOD_ALT, "ctrl+alt"},
                         {MOD_CONTROL | MOD_WIN, "ctrl+super"},
                         {MOD_ALT | MOD_WIN, "alt+super"},
                         {MOD_CONTROL | MOD_ALT | MOD_WIN, "ctrl+alt+super"}};
    std::vector<std::string> names;
    names.reserve(std::size(bases));  // their texts stay where they are
    for (const Set& base : bases) {
        names.push_back(std::string(base.Names) + "+shift");
        sets.push_back(base);
        sets.push_back({base.Modifiers | MOD_SHIFT, names.back().c_str()});
    }
    int id = 100;
    QStringList presses;
    std::vector<int> expected;
    for (const Set& set : sets) {
        for (const Key& key : keys) {
            // KWin's zoom holds Super with 0 and minus.
            if (set.Modifiers == MOD_WIN && (key.Vk == '0' || key.Vk == 0xBD)) continue;
            Registrar->DescribeHotKey(id, id, "Key");
            EXPECT_TRUE(Registrar->RegisterHotKey(id, set.Modifiers, key.Vk)) << set.Names << "+" << key.Name;
            presses << QStringLiteral("%1+%2").arg(set.Names, key.Name);
            expected.push_back(id++);
        }
    }
    EXPECT_EQ(RefusedSoFar(), std::vector<int>{});
    EXPECT_EQ(Presses(presses), expected) << qPrintable(presses.join(QLatin1Char(' ')));
}

namespace {

// A modifier key as the key edit receives it.
void ModifierKey(QEvent::Type type) {
    QObject target;
    QKeyEvent event(type, Qt::Key_Control, type == QEvent::KeyPress ? Qt::ControlModifier : Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

}  // namespace

// While a modifier is held in the key edit, neither our hotkeys nor another program's take the
// press (it reaches the key edit); letting go of it ends the block. While the edit records,
// our own combinations start nothing.
TEST_F(PortalRegistrar, ACaptureBlocksTheDesktopsShortcutsWhileAModifierIsHeldInIt) {
    OtherClient other("zabro_other_d");
    ASSERT_TRUE(other.Bind(1, CtrlAlt, 'G'));
    ASSERT_TRUE(other.Bind(2, CtrlAlt, 'Y'));
    Registrar->DescribeHotKey(12, 12, "Own");
    ASSERT_TRUE(Registrar->RegisterHotKey(12, CtrlAlt, 'U'));
    Settle(*Registrar);

    ASSERT_TRUE(Registrar->BlockForCapture(true));
    ModifierKey(QEvent::KeyPress);
    Settle(*Registrar);
    EXPECT_EQ(QProcess::execute(QStringLiteral(FAKE_KEYS), {"ctrl+alt+g", "ctrl+alt+u"}), 0);
    ModifierKey(QEvent::KeyRelease);
    Settle(*Registrar);
    // Not blocked now, still recording: the other program's arrives, ours does not.
    EXPECT_EQ(QProcess::execute(QStringLiteral(FAKE_KEYS), {"ctrl+alt+u", "ctrl+alt+y"}), 0);
    EXPECT_EQ(AwaitPresses(other.Received, 1), std::vector<int>{2});

    Registrar->BlockForCapture(false);
    EXPECT_EQ(Presses({"ctrl+alt+u"}), std::vector<int>{12});
}

// Run by the next test as a program of its own: holds a capture's block until it is killed.
TEST_F(PortalRegistrar, DISABLED_HoldACaptureBlock) {
    ASSERT_TRUE(Registrar->BlockForCapture(true));
    ModifierKey(QEvent::KeyPress);
    Settle(*Registrar);
    std::puts("blocking");
    std::fflush(stdout);
    for (;;) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// KGlobalAccel keeps the block of a program that is gone: the next start ends it, so that
// another program's shortcut fires again.
TEST_F(PortalRegistrar, ABlockThatAKilledCaptureLeftEndsAtTheNextStart) {
    OtherClient other("zabro_other_e");
    ASSERT_TRUE(other.Bind(1, CtrlAlt, 'G'));
    ASSERT_TRUE(other.Bind(2, CtrlAlt, 'Y'));
    QProcess holder;
    holder.start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=*DISABLED_HoldACaptureBlock"});
    QElapsedTimer timer;
    timer.start();
    while (!holder.readAllStandardOutput().contains("blocking") && timer.elapsed() < 10000)
        holder.waitForReadyRead(100);
    ASSERT_EQ(holder.state(), QProcess::Running);
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(QProcess::execute(QStringLiteral(FAKE_KEYS), {"ctrl+alt+g"}), 0);

    OtherClient nextStart("zabro_other_f");
    ASSERT_TRUE(nextStart.Registrar.Available());
    EXPECT_EQ(QProcess::execute(QStringLiteral(FAKE_KEYS), {"ctrl+alt+y"}), 0);
    // The press made while the block stood went nowhere.
    EXPECT_EQ(AwaitPresses(other.Received, 1), std::vector<int>{2});
}
