// The portal registrar against the real desktop portal with KDE's backend on a headless KWin
// (run by with-kwin.sh), key presses injected through KWin's fake input.
#include "desktop/portal/PortalHotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QProcess>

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

class PortalRegistrar : public ::testing::Test {
protected:
    void SetUp() override {
        Registrar = std::make_unique<PortalHotKeyRegistrar>();
        ASSERT_TRUE(Registrar->Available());
        ASSERT_TRUE(Registrar->ThroughKde());
        Registrar->OnHotKey = [this](int id) { Received.push_back(id); };
        Registrar->DescribeHotKey(SentinelId, 999, "Sentinel");
        ASSERT_TRUE(Registrar->RegisterHotKey(SentinelId, MOD_CONTROL | MOD_SHIFT, 0x7B));
    }
    std::vector<int> Presses(const QStringList& keys) { return Press(keys, Received); }

    std::unique_ptr<PortalHotKeyRegistrar> Registrar;
    std::vector<int> Received;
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
    }
    PortalHotKeyRegistrar Registrar;
    std::vector<int> Received;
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
    EXPECT_TRUE(other.Registrar.RegisterHotKey(1, CtrlAlt, 'B'));
    EXPECT_TRUE(other.Registrar.RegisterHotKey(2, CtrlAlt, 'A'));
    EXPECT_EQ(Presses({"ctrl+alt+b", "ctrl+alt+a"}), std::vector<int>{});
    EXPECT_EQ(AwaitPresses(other.Received, 2), (std::vector<int>{1, 2}));
}

TEST_F(PortalRegistrar, ACombinationAnotherClientHoldsFailsAndItsPressesStayThere) {
    OtherClient other("zabro_other_b");
    ASSERT_TRUE(other.Registrar.RegisterHotKey(1, CtrlAlt, 'H'));
    Registrar->DescribeHotKey(7, 7, "Taken");
    EXPECT_FALSE(Registrar->RegisterHotKey(7, CtrlAlt, 'H'));
    Registrar->DescribeHotKey(8, 8, "Free");
    ASSERT_TRUE(Registrar->RegisterHotKey(8, CtrlAlt, 'J'));
    // A failed move keeps the old combination.
    EXPECT_FALSE(Registrar->RegisterHotKey(8, CtrlAlt, 'H'));
    // The portal tells every client of every press: each gets only its own session's.
    EXPECT_EQ(Presses({"ctrl+alt+h", "ctrl+alt+j"}), std::vector<int>{8});
    EXPECT_EQ(AwaitPresses(other.Received, 1), std::vector<int>{1});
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
        ASSERT_TRUE(first.Registrar.RegisterHotKey(1, CtrlAlt, 'K'));
    }
    Registrar->DescribeHotKey(9, 9, "Later");
    ASSERT_TRUE(Registrar->RegisterHotKey(9, CtrlAlt, 'K'));
    EXPECT_EQ(Presses({"ctrl+alt+k"}), std::vector<int>{9});
}

TEST_F(PortalRegistrar, BindingsThatAKilledRunLeftBehindAreClearedAtTheNextStart) {
    // The run before ended without releasing hotkey-42 (Ctrl+Alt+L) under our component.
    Registrar.reset();
    auto kde = [](const QString& method, const QVariantList& arguments) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
                                           QStringLiteral("org.kde.KGlobalAccel"), method);
        call.setArguments(arguments);
        return QDBusConnection::sessionBus().call(call);
    };
    const QStringList leftover{"zabro", "hotkey-42", "zabro", "Left behind"};
    kde(QStringLiteral("doRegister"), {leftover});
    const int ctrlAltL = (Qt::CTRL | Qt::ALT | Qt::Key_L).toCombined();
    kde(QStringLiteral("setShortcut"), {leftover, QVariant::fromValue(QList<int>{ctrlAltL}), 6u});
    ASSERT_FALSE(kde(QStringLiteral("isGlobalShortcutAvailable"), {ctrlAltL, QStringLiteral("elsewhere")})
                     .arguments()
                     .value(0)
                     .toBool());

    SetUp();
    Registrar->DescribeHotKey(10, 10, "Mine");
    ASSERT_TRUE(Registrar->RegisterHotKey(10, CtrlAlt, 'M'));
    EXPECT_TRUE(kde(QStringLiteral("isGlobalShortcutAvailable"), {ctrlAltL, QStringLiteral("elsewhere")})
                    .arguments()
                    .value(0)
                    .toBool());
    EXPECT_EQ(Presses({"ctrl+alt+l", "ctrl+alt+m"}), std::vector<int>{10});
}
