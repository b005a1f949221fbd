#include "desktop/x11/X11HotKeyRegistrar.h"

#include "X11TestServer.h"
#include "desktop/KeyboardLayoutSource.h"
#include "desktop/memory/MemoryHotKeyRegistrar.h"
#include "desktop/x11/X11Keymap.h"
#include "platform/KeyNames.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr int Sentinel = 999;
constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;
constexpr uint16_t XCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

xcb_connection_t* LayoutClient = nullptr;

class X11HotKeyRegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Running()) << "Xvfb did not start";
        client = std::make_unique<X11TestClient>(server.Display());
        StartRegistrar();
    }

    void StartRegistrar() {
        registrar = std::make_unique<X11HotKeyRegistrar>(server.Display().c_str());
        ASSERT_TRUE(registrar->Connected());
        registrar->OnHotKey = [this](int id) { pressed.push_back(id); };
        // Not Ctrl+Alt+F12: the server keeps that for switching terminals.
        ASSERT_TRUE(registrar->RegisterHotKey(Sentinel, MOD_CONTROL | MOD_SHIFT, 0x7B /* F12 */));
    }

    // What the registrar reported for the presses: a press of the sentinel closes the series,
    // and as events arrive in order, everything before it has been seen.
    std::vector<int> Seen(const std::function<void()>& presses) {
        pressed.clear();
        presses();
        client->Tap({XK_Control_L, XK_Shift_L, XK_F12});
        EXPECT_TRUE(WaitUntil([&] { return !pressed.empty() && pressed.back() == Sentinel; }));
        if (!pressed.empty() && pressed.back() == Sentinel) pressed.pop_back();
        return pressed;
    }
    std::vector<int> SeenTap(std::vector<uint32_t> keysyms) {
        return Seen([&] { client->Tap(keysyms); });
    }

    X11TestServer server;
    std::unique_ptr<X11TestClient> client;
    std::unique_ptr<X11HotKeyRegistrar> registrar;
    std::vector<int> pressed;
};

TEST_F(X11HotKeyRegistrarTest, PressesArriveWhateverLocksAreOn) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    ASSERT_TRUE(registrar->RegisterHotKey(2, MOD_SHIFT, 0x74 /* F5 */));
    ASSERT_TRUE(registrar->RegisterHotKey(3, 0, 0xBA /* ; */));
    ASSERT_TRUE(registrar->RegisterHotKey(4, MOD_CONTROL, 0x65 /* keypad 5 */));
    const std::vector<std::vector<uint32_t>> locks = {
        {}, {XK_Num_Lock}, {XK_Caps_Lock}, {XK_Num_Lock, XK_Caps_Lock, XK_Scroll_Lock}};
    for (const auto& on : locks) {
        for (uint32_t lock : on) client->Tap({lock});
        if (!on.empty()) {
            ASSERT_NE(client->ModifierState() & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), 0);
        }
        EXPECT_EQ(Seen([&] {
                      client->Tap({XK_Control_L, XK_Alt_L, XK_a});
                      client->Tap({XK_Shift_L, XK_F5});
                      client->Tap({XK_semicolon});
                      client->Tap({XK_Control_L, XK_KP_5});
                      client->Tap({XK_Control_L, XK_b});  // not ours
                      client->Tap({XK_Alt_L, XK_a});      // not ours: Ctrl missing
                  }),
                  (std::vector<int>{1, 2, 3, 4}))
            << on.size() << " locks on";
        for (uint32_t lock : on) client->Tap({lock});
    }
    EXPECT_EQ(client->ModifierState() & (XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2), 0);
}

TEST_F(X11HotKeyRegistrarTest, PressesArriveInsideNestedEventLoops) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    // As a modal dialog or message box runs its own loop; the press is injected from inside it.
    QEventLoop dialogLoop;
    registrar->OnHotKey = [&](int id) {
        pressed.push_back(id);
        dialogLoop.quit();
    };
    pressed.clear();
    QTimer::singleShot(0, [&] { client->Tap({XK_Control_L, XK_Alt_L, XK_a}); });
    QTimer::singleShot(5000, &dialogLoop, &QEventLoop::quit);
    dialogLoop.exec();
    EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(X11HotKeyRegistrarTest, CombinationHeldByAnotherClientFailsAndLeavesNoGrabBehind) {
    const xcb_keycode_t b = client->Keycode(XK_b);
    // The other client holds only the NumLock variant: our first grabs succeed, a later one fails.
    ASSERT_TRUE(client->HoldKey(b, XCtrlAlt | XCB_MOD_MASK_2));
    EXPECT_FALSE(registrar->RegisterHotKey(1, CtrlAlt, 'B'));
    EXPECT_EQ(registrar->LastFailure(), RegistrationFailure::TakenElsewhere);
    EXPECT_FALSE(registrar->UnregisterHotKey(1));
    X11TestClient third(server.Display());
    EXPECT_TRUE(third.GrabKey(b, XCtrlAlt));
    EXPECT_TRUE(third.GrabKey(b, XCtrlAlt | XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(SeenTap({XK_Control_L, XK_Alt_L, XK_b}).empty());
    // Once the other client lets go, the combination can be had.
    xcb_ungrab_key(client->Connection, b, client->Root, XCtrlAlt | XCB_MOD_MASK_2);
    client->Sync();
    EXPECT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'B'));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_b}), std::vector<int>{1});
}

TEST_F(X11HotKeyRegistrarTest, CombinationHeldByAnotherIdentifierFails) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    EXPECT_FALSE(registrar->RegisterHotKey(2, CtrlAlt, 'A'));
    EXPECT_FALSE(registrar->UnregisterHotKey(2));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{1});
    // Once the holder lets go, the other identifier gets it.
    EXPECT_TRUE(registrar->UnregisterHotKey(1));
    EXPECT_TRUE(registrar->RegisterHotKey(2, CtrlAlt, 'A'));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{2});
}

TEST_F(X11HotKeyRegistrarTest, RegisteringAgainReplacesTheCombination) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'B'));
    EXPECT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'B'));  // the same again changes nothing
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{});
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_b}), std::vector<int>{1});
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_a), XCtrlAlt));
    EXPECT_FALSE(client->GrabKey(client->Keycode(XK_b), XCtrlAlt));
}

TEST_F(X11HotKeyRegistrarTest, FailedReplacementLeavesTheIdentifierWithoutCombination) {
    ASSERT_TRUE(client->HoldKey(client->Keycode(XK_b), XCtrlAlt));
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    EXPECT_FALSE(registrar->RegisterHotKey(1, CtrlAlt, 'B'));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{});
    EXPECT_FALSE(registrar->UnregisterHotKey(1));
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_a), XCtrlAlt));
}

TEST_F(X11HotKeyRegistrarTest, UnregisteringAndDestructionFreeTheCombination) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    ASSERT_TRUE(registrar->RegisterHotKey(2, CtrlAlt, 'C'));
    EXPECT_FALSE(client->GrabKey(client->Keycode(XK_a), XCtrlAlt | XCB_MOD_MASK_LOCK));
    EXPECT_TRUE(registrar->UnregisterHotKey(1));
    EXPECT_FALSE(registrar->UnregisterHotKey(1));
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_a), XCtrlAlt | XCB_MOD_MASK_LOCK));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{});
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_c}), std::vector<int>{2});
    registrar.reset();
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_c), XCtrlAlt));
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_F12), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
}

TEST_F(X11HotKeyRegistrarTest, ABatchAnswersEachRequestAsOneByOneWould) {
    // Another client holds only the NumLock variant of Ctrl+Alt+B: some of its grabs succeed first.
    ASSERT_TRUE(client->HoldKey(client->Keycode(XK_b), XCtrlAlt | XCB_MOD_MASK_2));
    using R = HotKeyRegistrar::Registration;
    const std::vector<R> requests = {
        {1, CtrlAlt, 'A', false, {}}, {2, CtrlAlt, 'A', false, {}},   // held by 1, answered in the same batch
        {3, CtrlAlt, 'B', false, {}},                                 // taken elsewhere; its other grabs rolled back
        {4, CtrlAlt, 'C', false, {}}, {4, CtrlAlt, 'D', false, {}},   // the identifier again: C goes
        {5, CtrlAlt, 'C', false, {}},                                 // so C is free for the next one
        {6, CtrlAlt, 0, false, {}},   {7, CtrlAlt, 0xFF, false, {}},  // no key gives it
        {8, CtrlAlt, 'E', false, {}},
    };
    std::vector<R> batch = requests;
    registrar->RegisterHotKeys(batch);
    std::vector<std::pair<bool, RegistrationFailure>> answers;
    for (const R& r : batch) answers.emplace_back(r.Ok, r.Ok ? RegistrationFailure::TakenElsewhere : r.Failure);
    const std::vector<bool> ok = {true, false, false, true, true, true, false, false, true};
    for (size_t i = 0; i < ok.size(); ++i) EXPECT_EQ(answers[i].first, ok[i]) << i;
    EXPECT_EQ(answers[2].second, RegistrationFailure::TakenElsewhere);
    EXPECT_EQ(answers[7].second, RegistrationFailure::KeyNotOnKeyboard);
    const auto presses = [&] {
        return Seen([&] {
            for (uint32_t key : {XK_a, XK_b, XK_c, XK_d, XK_e}) client->Tap({XK_Control_L, XK_Alt_L, key});
        });
    };
    EXPECT_EQ(presses(), (std::vector<int>{1, 5, 4, 8}));
    const xcb_keycode_t b = client->Keycode(XK_b);
    X11TestClient third(server.Display());
    EXPECT_TRUE(third.GrabKey(b, XCtrlAlt));
    xcb_ungrab_key(third.Connection, b, third.Root, XCtrlAlt);
    third.Sync();

    // The same requests one by one on a registrar of their own give the same answers.
    registrar.reset();
    StartRegistrar();
    for (size_t i = 0; i < requests.size(); ++i) {
        const bool ok = registrar->RegisterHotKey(requests[i].Id, requests[i].Modifiers, requests[i].Key);
        EXPECT_EQ(ok, answers[i].first) << i;
        if (!ok) {
            EXPECT_EQ(registrar->LastFailure(), answers[i].second) << i;
        }
    }
    EXPECT_EQ(presses(), (std::vector<int>{1, 5, 4, 8}));

    // And so does the batch handed over as it grows, its first round sent ahead of the answers
    // (also when events are handled before the answers are asked for); or sent ahead and then
    // answered by another call, which leaves the grabs it made held.
    enum class Then { Batch, EventsThenBatch, OtherCall };
    for (const Then then : {Then::Batch, Then::EventsThenBatch, Then::OtherCall}) {
        registrar.reset();
        StartRegistrar();
        std::vector<R> growing;
        for (const R& request : requests) {
            growing.push_back(request);
            registrar->SendAhead(growing);
        }
        if (then == Then::OtherCall) {
            registrar->UnregisterHotKey(42);
            EXPECT_EQ(presses(), (std::vector<int>{1, 5, 4, 8}));
            continue;
        }
        // Events handled meanwhile answer the round there (a press must find every grab it made).
        if (then == Then::EventsThenBatch) registrar->ProcessEvents();
        registrar->RegisterHotKeys(growing);
        for (size_t i = 0; i < requests.size(); ++i) {
            EXPECT_EQ(growing[i].Ok, answers[i].first) << i;
            if (!growing[i].Ok) {
                EXPECT_EQ(growing[i].Failure, answers[i].second) << i;
            }
        }
        EXPECT_EQ(presses(), (std::vector<int>{1, 5, 4, 8}));
    }
}

TEST_F(X11HotKeyRegistrarTest, LettingManyGoFreesThemAndLeavesTheOthersAndOtherClientsGrabs) {
    ASSERT_TRUE(client->HoldKey(client->Keycode(XK_d), XCtrlAlt));  // another client's
    for (int id : {1, 2, 3}) ASSERT_TRUE(registrar->RegisterHotKey(id, CtrlAlt, 'A' + unsigned(id - 1)));
    registrar->UnregisterHotKeys({1, 3, 42});
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_a), XCtrlAlt));
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_c), XCtrlAlt | XCB_MOD_MASK_LOCK));
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_b}), std::vector<int>{2});
    // All that is left goes (the sentinel too), in one request: another client's grab stays.
    registrar->UnregisterHotKeys({2, Sentinel});
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_b), XCtrlAlt | XCB_MOD_MASK_2));
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_F12), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
    X11TestClient third(server.Display());
    EXPECT_FALSE(third.GrabKey(client->Keycode(XK_d), XCtrlAlt));
    EXPECT_FALSE(registrar->UnregisterHotKey(2));
    // Registering again after that works as before.
    EXPECT_TRUE(registrar->RegisterHotKey(5, CtrlAlt, 'E'));
    EXPECT_FALSE(client->GrabKey(client->Keycode(XK_e), XCtrlAlt));
}

TEST_F(X11HotKeyRegistrarTest, InvalidRequestsFail) {
    const std::pair<unsigned, unsigned> rows[] = {
        {CtrlAlt, 0},       {CtrlAlt, 0x141}, {16 /* no such modifier */, 'A'},
        {CtrlAlt, 0x07},    {CtrlAlt, 0xFF},  {MOD_WIN, 0x5B} /* a Super key alone */,
        {MOD_CONTROL, 0x5C}};
    for (const auto& [modifiers, key] : rows) EXPECT_FALSE(registrar->RegisterHotKey(1, modifiers, key)) << key;
    EXPECT_FALSE(registrar->UnregisterHotKey(1));
    EXPECT_FALSE(registrar->UnregisterHotKey(12345));
}

TEST_F(X11HotKeyRegistrarTest, HeldCombinationIsOnePress) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    EXPECT_EQ(Seen([&] {
                  const xcb_keycode_t ctrl = client->Keycode(XK_Control_L), alt = client->Keycode(XK_Alt_L),
                                      a = client->Keycode(XK_a);
                  client->Key(ctrl, true);
                  client->Key(alt, true);
                  client->Key(a, true);
                  // Longer than the server's delay before it repeats a held key.
                  WaitUntil([] { return false; }, 1500);
                  client->Key(a, false);
                  client->Key(a, true);  // a new press of the key
                  client->Key(a, false);
                  client->Key(alt, false);
                  client->Key(ctrl, false);
              }),
              (std::vector<int>{1, 1}));
}

TEST_F(X11HotKeyRegistrarTest, NoPressIsLost) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    constexpr int Presses = 300;
    // All at once before the registrar looks; one by one, each handled before the next; and
    // from another client while the registrar handles them, as a fast typist's presses come:
    // then releases fall both inside and outside the grab of their press.
    enum class Pace { AllAtOnce, OneByOne, Meanwhile };
    for (const Pace pace : {Pace::AllAtOnce, Pace::OneByOne, Pace::Meanwhile}) {
        for (const bool modifiersHeld : {false, true}) {
            // after(i) false: press i was lost, and the presses stop there (the modifiers let go).
            const auto presses = [&](X11TestClient& keyboard, const std::function<bool(int)>& after) {
                const xcb_keycode_t ctrl = keyboard.Keycode(XK_Control_L), alt = keyboard.Keycode(XK_Alt_L),
                                    a = keyboard.Keycode(XK_a);
                for (int i = 0; i < Presses; ++i) {
                    if (!modifiersHeld || i == 0) {
                        keyboard.Key(ctrl, true);
                        keyboard.Key(alt, true);
                    }
                    keyboard.Key(a, true);
                    keyboard.Key(a, false);
                    const bool held = modifiersHeld && i < Presses - 1;
                    if (!held) {
                        keyboard.Key(alt, false);
                        keyboard.Key(ctrl, false);
                    }
                    if (after(i)) continue;
                    if (held) {
                        keyboard.Key(alt, false);
                        keyboard.Key(ctrl, false);
                    }
                    break;
                }
            };
            const std::vector<int> seen = Seen([&] {
                if (pace == Pace::Meanwhile) {
                    std::atomic<bool> done = false;
                    std::thread typist([&] {
                        X11TestClient keyboard(server.Display());
                        presses(keyboard, [](int) { return true; });
                        done = true;
                    });
                    WaitUntil([&] { return done.load(); }, 30000);
                    typist.join();
                } else {
                    presses(*client, [&](int i) {
                        return pace != Pace::OneByOne || WaitUntil([&] { return int(pressed.size()) > i; }, 1000);
                    });
                }
            });
            ASSERT_EQ(int(seen.size()), Presses) << "pace " << int(pace) << ", modifiers held " << modifiersHeld;
        }
    }
}

TEST_F(X11HotKeyRegistrarTest, SuperIsTheModifierTheModifierMapGivesIt) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, MOD_WIN | MOD_CONTROL, 'E'));
    ASSERT_TRUE(registrar->RegisterHotKey(2, MOD_WIN, 'E'));
    EXPECT_EQ(SeenTap({XK_Super_L, XK_Control_L, XK_e}), std::vector<int>{1});
    EXPECT_EQ(SeenTap({XK_Super_R, XK_e}), std::vector<int>{2});
    EXPECT_EQ(SeenTap({XK_Control_L, XK_e}), std::vector<int>{});
    EXPECT_EQ(SeenTap({XK_Super_L}), std::vector<int>{});  // a lone Super press starts nothing
    EXPECT_FALSE(client->GrabKey(client->Keycode(XK_e), XCB_MOD_MASK_4 | XCB_MOD_MASK_CONTROL));

    // The Super keys moved to Mod3: the grabs follow.
    client->BindModifier(5, XK_Super_L);
    client->BindModifier(5, XK_Super_R);
    EXPECT_TRUE(WaitUntil([&] { return !client->GrabKey(client->Keycode(XK_e), XCB_MOD_MASK_3); }));
    EXPECT_EQ(SeenTap({XK_Super_L, XK_Control_L, XK_e}), std::vector<int>{1});
    EXPECT_TRUE(client->GrabKey(client->Keycode(XK_e), XCB_MOD_MASK_4 | XCB_MOD_MASK_CONTROL));
}

TEST_F(X11HotKeyRegistrarTest, HotkeysWorkInEveryLayoutGroupOnTheFirstGroupsKey) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'E'));
    ASSERT_TRUE(registrar->RegisterHotKey(2, CtrlAlt, 'Z'));
    const xcb_keycode_t e = client->Keycode(XK_e), usZ = client->Keycode(XK_z), usY = client->Keycode(XK_y);
    for (const char* layouts : {"us,ru", "us,de"}) {
        ASSERT_EQ(server.Run("setxkbmap", {"-layout", layouts}), 0);
        for (const uint8_t group : {1, 0, 1, 0}) {
            client->LockGroup(group);
            // Z is the key of the first group's z, whatever the second group puts there.
            const auto seen = [&] {
                return Seen([&] {
                    client->TapKeycode({XK_Control_L, XK_Alt_L}, e);
                    client->TapKeycode({XK_Control_L, XK_Alt_L}, usZ);
                    client->TapKeycode({XK_Control_L, XK_Alt_L}, usY);
                });
            };
            // The registrar may still be taking in the new layout.
            WaitUntil([&] { return seen() == std::vector<int>{1, 2}; });
            EXPECT_EQ(seen(), (std::vector<int>{1, 2})) << layouts << ", group " << int(group);
        }
    }
}

TEST_F(X11HotKeyRegistrarTest, HotkeysFollowKeyboardMappingChanges) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    // Move the letter a to a keycode that had nothing.
    const xcb_keycode_t oldA = client->Keycode(XK_a);
    const xcb_keycode_t spare = 250;
    const xcb_keysym_t none[2] = {0, 0}, letter[2] = {XK_a, XK_A};
    xcb_change_keyboard_mapping(client->Connection, 1, oldA, 2, none);
    xcb_change_keyboard_mapping(client->Connection, 1, spare, 2, letter);
    client->Sync();
    ASSERT_EQ(client->Keycode(XK_a), spare);
    // Once the registrar has seen the change it holds the new key.
    EXPECT_TRUE(WaitUntil([&] { return !client->GrabKey(spare, XCtrlAlt); }));
    EXPECT_EQ(Seen([&] { client->TapKeycode({XK_Control_L, XK_Alt_L}, spare); }), std::vector<int>{1});
    EXPECT_EQ(Seen([&] { client->TapKeycode({XK_Control_L, XK_Alt_L}, oldA); }), std::vector<int>{});

    // A layout change: on a German layout z sits where y was, and the key names follow it
    // once the registrar has seen the change.
    LayoutClient = client->Connection;
    SetKeyboardLayoutConnection([] { return LayoutClient; });
    EXPECT_EQ(KeyboardLayoutKeyName(0xBF), "/");
    ASSERT_TRUE(registrar->RegisterHotKey(2, CtrlAlt, 'Z'));
    const xcb_keycode_t usZ = client->Keycode(XK_z);
    ASSERT_EQ(server.Run("setxkbmap", {"de"}), 0);
    const xcb_keycode_t deZ = client->Keycode(XK_z);
    ASSERT_NE(usZ, deZ);
    EXPECT_TRUE(WaitUntil([&] { return !client->GrabKey(deZ, XCtrlAlt); }));
    EXPECT_EQ(Seen([&] { client->TapKeycode({XK_Control_L, XK_Alt_L}, deZ); }), std::vector<int>{2});
    EXPECT_EQ(Seen([&] { client->TapKeycode({XK_Control_L, XK_Alt_L}, usZ); }), std::vector<int>{});
    EXPECT_EQ(SeenTap({XK_Control_L, XK_Alt_L, XK_a}), std::vector<int>{1});
    // The names are read anew once the registrar has handled the change's events.
    EXPECT_TRUE(WaitUntil([] { return KeyboardLayoutKeyName(0xBF) == "#"; }));
    SetKeyboardLayoutConnection(nullptr);
}

TEST_F(X11HotKeyRegistrarTest, LostServerEndsNothing) {
    ASSERT_TRUE(registrar->RegisterHotKey(1, CtrlAlt, 'A'));
    client.reset();
    server.Stop();
    WaitUntil([&] { return !registrar->Connected(); });
    EXPECT_FALSE(registrar->Connected());
    EXPECT_FALSE(registrar->RegisterHotKey(2, CtrlAlt, 'B'));
    EXPECT_TRUE(registrar->UnregisterHotKey(1));
    registrar.reset();
}

TEST(X11HotKeyRegistrarNoServerTest, EveryRegistrationFails) {
    X11HotKeyRegistrar registrar(":32761");
    EXPECT_FALSE(registrar.Connected());
    EXPECT_FALSE(registrar.RegisterHotKey(1, CtrlAlt, 'A'));
    EXPECT_EQ(registrar.LastFailure(), RegistrationFailure::Unavailable);
    EXPECT_FALSE(registrar.UnregisterHotKey(1));
}

}  // namespace

namespace {

TEST(HotKeyRegistrarFactoryTest, WithoutXcbTheInMemoryRegistrarIsTakenWithANote) {
    ASSERT_NE(QGuiApplication::platformName(), QLatin1String("xcb"));
    testing::internal::CaptureStderr();
    std::unique_ptr<HotKeyRegistrar> registrar = CreateHotKeyRegistrar();
    const std::string note = testing::internal::GetCapturedStderr();
    EXPECT_NE(dynamic_cast<MemoryHotKeyRegistrar*>(registrar.get()), nullptr);
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1);
    EXPECT_NE(note.find("system-wide hotkeys are not available"), std::string::npos);
}

}  // namespace
