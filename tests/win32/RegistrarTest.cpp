/*
 * Tests the Windows hotkey registrar with typed key combinations and a running message loop. A
 * Listener pairs a registrar with the identifiers it was called with, and PressAndSettle types a
 * combination and runs the loop, so a test can compare which registrar got which press. The tests
 * cover conflicts, moving and freeing registrations, and handlers that destroy their registrar or
 * throw. Combinations are shared between registrars, so a test that reuses one relies on the
 * earlier holder having released it.
 */
#include "desktop/win32/Win32HotKeyRegistrar.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;

// A registrar with the presses it got.
struct Listener {
    Listener() {
        EXPECT_TRUE(Registrar->Valid());
        // The handler captures this, so a Listener must stay at its address while its registrar
        // can deliver presses.
        Registrar->OnHotKey = [this](int id) { Presses.push_back(id); };
    }
    // Held by pointer so that a test can destroy the registrar and still read Presses.
    std::unique_ptr<Win32HotKeyRegistrar> Registrar = std::make_unique<Win32HotKeyRegistrar>();
    std::vector<int> Presses;
};

// Types the combination and waits for it to be delivered somewhere; the message loop runs a
// little longer so that a press delivered twice or to the wrong registrar shows.
void PressAndSettle(unsigned modifiers, unsigned key, const std::vector<Listener*>& listeners) {
    // Counts over all listeners, so a press that reaches the wrong one also ends the wait. The
    // wait's result is not checked here; a lost press shows when the caller compares Presses.
    size_t before = 0;
    for (auto* l : listeners) before += l->Presses.size();
    wintest::Press(modifiers, key);
    wintest::PumpUntil([&] {
        size_t now = 0;
        for (auto* l : listeners) now += l->Presses.size();
        return now > before;
    });
    wintest::Pump(100);
}

TEST(Win32HotKeyRegistrar, ATakenCombinationFailsWith1409AndTheHolderKeepsWorking) {
    Listener first, second;
    ASSERT_TRUE(first.Registrar->RegisterHotKey(1, CtrlAlt, 'E'));
    EXPECT_FALSE(second.Registrar->RegisterHotKey(5, CtrlAlt, 'E'));
    // 1409 is the Windows error ERROR_HOTKEY_ALREADY_REGISTERED.
    EXPECT_EQ(second.Registrar->LastError(), 1409u);
    // Also under a second identifier of the same holder.
    EXPECT_FALSE(first.Registrar->RegisterHotKey(2, CtrlAlt, 'E'));
    EXPECT_EQ(first.Registrar->LastError(), 1409u);
    ASSERT_TRUE(second.Registrar->RegisterHotKey(6, CtrlAlt, 'F'));

    PressAndSettle(CtrlAlt, 'E', {&first, &second});
    PressAndSettle(CtrlAlt, 'F', {&first, &second});
    // The refused identifiers 2 and 5 must not appear, and each holder gets just its own
    // combination.
    EXPECT_EQ(first.Presses, std::vector<int>{1});
    EXPECT_EQ(second.Presses, std::vector<int>{6});
}

TEST(Win32HotKeyRegistrar, TheWindowsKeyIsAModifier) {
    Listener own;
    // Both registrations use Q and Control, so they succeed together only if the Windows key
    // counts as a difference. The presses must then arrive as 1, 2.
    ASSERT_TRUE(own.Registrar->RegisterHotKey(1, MOD_WIN | MOD_CONTROL, 'Q'));
    ASSERT_TRUE(own.Registrar->RegisterHotKey(2, MOD_CONTROL, 'Q'));
    PressAndSettle(MOD_WIN | MOD_CONTROL, 'Q', {&own});
    PressAndSettle(MOD_CONTROL, 'Q', {&own});
    EXPECT_EQ(own.Presses, (std::vector<int>{1, 2}));
}

TEST(Win32HotKeyRegistrar, RegisteringAnIdentifierAgainMovesItAndAFailedMoveKeepsTheOld) {
    Listener own, other;
    ASSERT_TRUE(own.Registrar->RegisterHotKey(1, CtrlAlt, 'G'));
    EXPECT_TRUE(own.Registrar->RegisterHotKey(1, CtrlAlt, 'G'));  // the same again changes nothing
    ASSERT_TRUE(own.Registrar->RegisterHotKey(1, MOD_SHIFT | MOD_CONTROL, 'H'));
    // The old combination is free now: it no longer reaches the identifier.
    ASSERT_TRUE(other.Registrar->RegisterHotKey(9, CtrlAlt, 'G'));
    PressAndSettle(CtrlAlt, 'G', {&own, &other});
    PressAndSettle(MOD_SHIFT | MOD_CONTROL, 'H', {&own, &other});
    // Two combinations were typed, but only the one with H belongs to identifier 1 now; the one
    // with G went to 9.
    EXPECT_EQ(own.Presses, std::vector<int>{1});
    EXPECT_EQ(other.Presses, std::vector<int>{9});

    // A move onto a taken combination fails and leaves the identifier where it was.
    EXPECT_FALSE(own.Registrar->RegisterHotKey(1, CtrlAlt, 'G'));
    EXPECT_EQ(own.Registrar->LastError(), 1409u);
    PressAndSettle(MOD_SHIFT | MOD_CONTROL, 'H', {&own, &other});
    // The second 1 comes from the press after the failed move, which shows that H is still
    // registered.
    EXPECT_EQ(own.Presses, (std::vector<int>{1, 1}));
}

TEST(Win32HotKeyRegistrar, UnregisteringAndDestroyingFreeTheCombinations) {
    Listener own;
    // Key code 0 is refused, so identifier 3 holds nothing and unregistering it fails too.
    EXPECT_FALSE(own.Registrar->RegisterHotKey(3, CtrlAlt, 0));
    EXPECT_FALSE(own.Registrar->UnregisterHotKey(3));
    // Identifiers from the atom range, as the program uses them.
    ASSERT_TRUE(own.Registrar->RegisterHotKey(0xC001, CtrlAlt, 'J'));
    ASSERT_TRUE(own.Registrar->RegisterHotKey(0xC002, CtrlAlt, 'K'));
    PressAndSettle(CtrlAlt, 'J', {&own});
    EXPECT_EQ(own.Presses, std::vector<int>{0xC001});

    // A press still queued when the registration goes is not delivered.
    wintest::Press(CtrlAlt, 'J');
    // No messages are pumped between the press and this call, so the press has not yet reached the
    // handler. The pumping afterwards gives it the chance to arrive wrongly.
    EXPECT_TRUE(own.Registrar->UnregisterHotKey(0xC001));
    EXPECT_FALSE(own.Registrar->UnregisterHotKey(0xC001));
    wintest::Pump(300);
    EXPECT_EQ(own.Presses, std::vector<int>{0xC001});

    Listener next;
    EXPECT_TRUE(next.Registrar->RegisterHotKey(1, CtrlAlt, 'J'));
    // K is still registered to this registrar, so the next registration succeeds only if the
    // destructor frees it. J was already free through UnregisterHotKey.
    own.Registrar.reset();
    EXPECT_TRUE(next.Registrar->RegisterHotKey(2, CtrlAlt, 'K'));
    PressAndSettle(CtrlAlt, 'K', {&next});
    EXPECT_EQ(next.Presses, std::vector<int>{2});
}

TEST(Win32HotKeyRegistrar, AHandlerMayDestroyItsRegistrar) {
    auto registrar = std::make_unique<Win32HotKeyRegistrar>();
    int presses = 0;
    registrar->OnHotKey = [&](int) {
        ++presses;
        // This can destroy the running handler along with its registrar, so it must stay the last
        // statement; the count is raised before it.
        registrar.reset();
    };
    ASSERT_TRUE(registrar->RegisterHotKey(4, CtrlAlt, 'L'));
    wintest::Press(CtrlAlt, 'L');
    EXPECT_TRUE(wintest::PumpUntil([&] { return presses > 0; }));
    wintest::Pump(100);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(registrar, nullptr);
}

TEST(Win32HotKeyRegistrar, AThrowingHandlerLeavesTheLoopAndLaterPressesWorking) {
    Win32HotKeyRegistrar registrar;
    int presses = 0;
    registrar.OnHotKey = [&](int) {
        // The count goes up before the throw, so the first wait can end. An exception that escaped
        // the message loop would fail the test there, and the second press shows that delivery
        // goes on.
        if (++presses == 1) throw std::runtime_error("first press");
    };
    ASSERT_TRUE(registrar.RegisterHotKey(8, CtrlAlt, 'N'));
    wintest::Press(CtrlAlt, 'N');
    EXPECT_TRUE(wintest::PumpUntil([&] { return presses == 1; }));
    wintest::Press(CtrlAlt, 'N');
    EXPECT_TRUE(wintest::PumpUntil([&] { return presses == 2; }));
}

TEST(Win32HotKeyRegistrar, TheFactoryGivesAWorkingRegistrar) {
    // Used through the base class, so the handler and registration must work without naming the
    // Windows type.
    std::unique_ptr<HotKeyRegistrar> registrar = CreateHotKeyRegistrar();
    std::vector<int> presses;
    registrar->OnHotKey = [&](int id) { presses.push_back(id); };
    ASSERT_TRUE(registrar->RegisterHotKey(7, MOD_ALT, 'M'));
    wintest::Press(MOD_ALT, 'M');
    EXPECT_TRUE(wintest::PumpUntil([&] { return !presses.empty(); }));
    EXPECT_EQ(presses, std::vector<int>{7});
}

}  // namespace
