// The in-memory registrar keeps the rules of system-wide hotkeys.
#include "desktop/memory/MemoryHotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <vector>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;

// Gives each test a registrar whose presses are collected in Received by identifier.
class PlatMemoryHotKeys : public ::testing::Test {
protected:
    PlatMemoryHotKeys() {
        Registrar.OnHotKey = [this](int id) { Received.push_back(id); };
    }
    // Combinations held by other programs are static state, not part of one registrar. Without
    // this release they would still block registrations in the next test.
    ~PlatMemoryHotKeys() override { MemoryHotKeyRegistrar::ReleaseAllOtherPrograms(); }
    // Runs the event loop so that posted presses arrive, then hands them over and leaves Received
    // empty. Each call thus returns only what came since the last one.
    std::vector<int> Delivered() {
        QCoreApplication::processEvents();
        return std::exchange(Received, {});
    }
    MemoryHotKeyRegistrar Registrar;
    std::vector<int> Received;
};

}  // namespace

TEST_F(PlatMemoryHotKeys, RegisteringAnIdentifierAgainReplacesItsCombination) {
    ASSERT_TRUE(Registrar.RegisterHotKey(7, CtrlAlt, 'A'));
    ASSERT_TRUE(Registrar.RegisterHotKey(7, CtrlAlt, 'B'));
    EXPECT_EQ(Registrar.CombinationOf(7), std::make_pair(CtrlAlt, unsigned('B')));
    EXPECT_EQ(Registrar.Count(), 1);
    // Press tells whether a registrar holds the combination; the replaced one no longer has a
    // holder.
    EXPECT_FALSE(Registrar.Press(CtrlAlt, 'A'));
    EXPECT_TRUE(Registrar.Press(CtrlAlt, 'B'));
    EXPECT_TRUE(Received.empty());  // posted, not called: it arrives through the event loop
    EXPECT_EQ(Delivered(), std::vector<int>{7});
    // The old combination is free for others.
    MemoryHotKeyRegistrar other;
    EXPECT_TRUE(other.RegisterHotKey(1, CtrlAlt, 'A'));
    // Registering the same combination again under its identifier keeps it.
    EXPECT_TRUE(Registrar.RegisterHotKey(7, CtrlAlt, 'B'));
}

TEST_F(PlatMemoryHotKeys, ACombinationHasOneHolder) {
    ASSERT_TRUE(Registrar.RegisterHotKey(1, CtrlAlt, 'E'));
    EXPECT_FALSE(Registrar.RegisterHotKey(2, CtrlAlt, 'E'));  // another id of ours
    MemoryHotKeyRegistrar other;
    EXPECT_FALSE(other.RegisterHotKey(1, CtrlAlt, 'E'));     // another owner
    EXPECT_TRUE(other.RegisterHotKey(1, MOD_CONTROL, 'E'));  // other modifiers: another combination
    // A failed move keeps the registration it had.
    ASSERT_TRUE(Registrar.RegisterHotKey(3, MOD_SHIFT, 'F'));
    // The new combination is refused before the old one is given up, so identifier 3 still holds
    // Shift+F afterwards.
    EXPECT_FALSE(Registrar.RegisterHotKey(3, CtrlAlt, 'E'));
    EXPECT_EQ(Registrar.CombinationOf(3), std::make_pair(unsigned(MOD_SHIFT), unsigned('F')));
    EXPECT_FALSE(Registrar.CombinationOf(2).has_value());
    // A press reaches the holder only.
    std::vector<int> otherReceived;
    other.OnHotKey = [&](int id) { otherReceived.push_back(id); };
    // Registrars share their holdings: a press made through one reaches the handler of another.
    EXPECT_TRUE(Registrar.Press(MOD_CONTROL, 'E'));
    // This call also runs the event loop that delivers to the other registrar, so it has to come
    // before the next check.
    EXPECT_TRUE(Delivered().empty());
    EXPECT_EQ(otherReceived, std::vector<int>{1});
}

TEST_F(PlatMemoryHotKeys, KeyZeroAndCombinationsOfOtherProgramsNeverRegister) {
    EXPECT_FALSE(Registrar.RegisterHotKey(1, CtrlAlt, 0));
    EXPECT_FALSE(Registrar.RegisterHotKey(1, 0, 0));
    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'X');
    EXPECT_FALSE(Registrar.RegisterHotKey(1, CtrlAlt, 'X'));
    // A combination held by another program counts as not ours, so nothing is posted.
    EXPECT_FALSE(Registrar.Press(CtrlAlt, 'X'));
    EXPECT_EQ(Registrar.Count(), 0);
    MemoryHotKeyRegistrar::ReleaseAllOtherPrograms();
    EXPECT_TRUE(Registrar.RegisterHotKey(1, CtrlAlt, 'X'));
}

TEST_F(PlatMemoryHotKeys, UnregisterAndDestructionFreeTheCombination) {
    ASSERT_TRUE(Registrar.RegisterHotKey(1, CtrlAlt, 'U'));
    EXPECT_TRUE(Registrar.UnregisterHotKey(1));
    // The identifier is already gone, which the result reports.
    EXPECT_FALSE(Registrar.UnregisterHotKey(1));
    EXPECT_FALSE(Registrar.Press(CtrlAlt, 'U'));
    EXPECT_EQ(Registrar.Count(), 0);

    // Declared outside the block because the handler refers to it and it is read after the owner
    // is destroyed.
    std::vector<int> received;
    {
        MemoryHotKeyRegistrar owner;
        owner.OnHotKey = [&](int id) { received.push_back(id); };
        ASSERT_TRUE(owner.RegisterHotKey(5, CtrlAlt, 'D'));
        EXPECT_FALSE(Registrar.RegisterHotKey(2, CtrlAlt, 'D'));
        EXPECT_TRUE(Registrar.Press(CtrlAlt, 'D'));  // queued, then the owner goes away
    }
    // The press is still queued at this point. Running the loop must drop it instead of calling
    // the handler of a destroyed owner.
    QCoreApplication::processEvents();
    EXPECT_TRUE(received.empty());
    EXPECT_TRUE(Registrar.RegisterHotKey(2, CtrlAlt, 'D'));
}

TEST_F(PlatMemoryHotKeys, PressesArriveInsideANestedEventLoop) {
    ASSERT_TRUE(Registrar.RegisterHotKey(9, MOD_ALT, 'N'));
    QEventLoop nested;
    // Runs only once the nested loop is turning. The quit is queued after the press, to let the
    // press be handled before the loop ends.
    QTimer::singleShot(0, [&] {
        Registrar.Press(MOD_ALT, 'N');
        QTimer::singleShot(0, &nested, &QEventLoop::quit);
    });
    nested.exec();
    // Reads Received directly: Delivered would run the event loop itself and hide a press that the
    // nested loop had missed.
    EXPECT_EQ(Received, std::vector<int>{9});
}
