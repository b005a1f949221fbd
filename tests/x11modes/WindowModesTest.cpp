#include "desktop/x11/WindowModes.h"

#include "WindowModesServer.h"
#include "platform/WinExec.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>

namespace {

const std::string TestApp = WINDOW_MODES_TESTAPP;

// Lets the event loop run for a while, whatever happens.
void RunEvents(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    WaitUntil([&] { return timer.elapsed() >= milliseconds; }, milliseconds + 1000);
}

bool HasStartupId(const std::vector<std::string>& env, std::string* value = nullptr) {
    for (const auto& e : env)
        if (e.starts_with("DESKTOP_STARTUP_ID=")) {
            if (value) *value = e.substr(19);
            return true;
        }
    return false;
}

TEST(WindowModesEnvironment, OnlyTheModesThatDoNotActivateGetAStartupIdWithTimeZero) {
    struct Case {
        unsigned showCode;
        bool startupId;
    } cases[] = {{SW_SHOWNORMAL, false}, {SW_SHOWMAXIMIZED, false},  {SW_SHOWMINIMIZED, false},
                 {SW_SHOWNA, true},      {SW_SHOWMINNOACTIVE, true}, {SW_SHOWNOACTIVATE, true}};
    WindowModes modes("");
    std::vector<std::string> seen;
    for (const Case& c : cases) {
        // An identifier this program inherited is never passed on to the next start.
        std::vector<std::string> env = {"PATH=/bin", "DESKTOP_STARTUP_ID=inherited_TIME42", "HOME=/h"};
        const std::string given = modes.PrepareEnvironment(env, c.showCode);
        std::string value;
        EXPECT_EQ(HasStartupId(env, &value), c.startupId) << c.showCode;
        EXPECT_EQ(std::count_if(env.begin(), env.end(), [](auto& e) { return e.starts_with("DESKTOP"); }),
                  c.startupId ? 1 : 0);
        EXPECT_EQ(env[0], "PATH=/bin");
        EXPECT_EQ(env[1], "HOME=/h");
        if (!c.startupId) continue;
        EXPECT_EQ(value, given);
        EXPECT_TRUE(value.ends_with("_TIME0")) << value;
        EXPECT_EQ(value.find_first_of(" \t\n="), std::string::npos) << value;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), value), seen.end()) << "identifiers are unique per start";
        seen.push_back(value);
    }
}

TEST(WindowModesInstall, DoesNothingOffX11) {
    // The tests' application runs offscreen: the start hooks stay as they are.
    int calls = 0;
    SetProcessStartedHook([&](pid_t, unsigned) { ++calls; });
    InstallWindowModes();
    ASSERT_TRUE(WinExec("true", SW_SHOWMAXIMIZED));
    SetProcessStartedHook(nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(WindowModesProcesses, DescendantsAreFoundAndOthersAreNot) {
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(IsProcessOrDescendant(getpid(), getpid()));
    EXPECT_TRUE(IsProcessOrDescendant(child, getpid()));
    EXPECT_FALSE(IsProcessOrDescendant(getpid(), child));
    EXPECT_FALSE(IsProcessOrDescendant(1, getpid()));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_FALSE(IsProcessOrDescendant(child, getpid())) << "a process that is gone";
    EXPECT_FALSE(IsProcessOrDescendant(0, getpid()));
}

// Under openbox: the program started through WinExec, its window read back.
class WindowModesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new WindowModesServer(true); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        ASSERT_TRUE(server->Running()) << "Xvfb did not start";
        ASSERT_TRUE(server->WindowManagerReady()) << "openbox did not start";
        setenv("DISPLAY", server->Display().c_str(), 1);  // the started programs' display
        probe = std::make_unique<WindowProbe>(server->Display());
    }
    void TearDown() override {
        modes.reset();
        for (xcb_window_t w : started) probe->KillOwner(w);
        WaitUntil([&] {
            return std::none_of(started.begin(), started.end(), [&](xcb_window_t w) { return probe->Pid(w); });
        });
    }

    void StartModes(int watchMilliseconds = WindowModes::DefaultWatchMilliseconds) {
        modes = std::make_unique<WindowModes>(server->Display(), watchMilliseconds);
        modes->Install();
    }

    // Starts the test program and waits until the window manager manages its window.
    xcb_window_t Start(const std::string& title, unsigned showCode, const std::string& options = "") {
        EXPECT_TRUE(WinExec(TestApp + " " + options + " " + title, showCode));
        xcb_window_t w = 0;
        EXPECT_TRUE(WaitUntil([&] { return (w = probe->Find(title)) != 0; })) << title;
        if (w) started.push_back(w);
        return w;
    }

    static WindowModesServer* server;
    std::unique_ptr<WindowProbe> probe;
    std::unique_ptr<WindowModes> modes;
    std::vector<xcb_window_t> started;
};
WindowModesServer* WindowModesTest::server = nullptr;

TEST_F(WindowModesTest, EachModeReachesTheStartedWindow) {
    StartModes();
    const xcb_window_t anchor = Start("anchor", SW_SHOWNORMAL);
    ASSERT_TRUE(WaitUntil([&] { return probe->Focus() == anchor; }));
    struct Case {
        const char* title;
        unsigned showCode;
        bool maximized, iconic, focused;
    } cases[] = {
        {"normal", SW_SHOWNORMAL, false, false, true},
        {"maximized", SW_SHOWMAXIMIZED, true, false, true},
        {"minimized", SW_SHOWMINIMIZED, false, true, false},
        {"normal-no-activate", SW_SHOWNA, false, false, false},
        {"minimized-no-activate", SW_SHOWMINNOACTIVE, false, true, false},
    };
    // Plain: a program that sets no _NET_WM_PID and ignores its startup identifier, as old X
    // programs do (xcalc, xterm); found through its X client's process. Whether such a window
    // is shown without the focus depends on who is first, the window manager or the watch
    // (the watch nearly always is), so only the end of the mode that minimises is looked at.
    for (const bool plain : {false, true})
        for (const Case& c : cases) {
            if (plain && c.showCode == SW_SHOWNA) continue;
            SCOPED_TRACE(std::string(c.title) + (plain ? " (plain)" : ""));

            ASSERT_TRUE(WaitUntil([&] { return probe->Focus() == anchor; }))
                << "the earlier window gave the focus back";
            const xcb_window_t w = Start(c.title, c.showCode, plain ? "--plain" : "");
            ASSERT_NE(w, 0u);
            // The watch ends at the window it found; then the window manager has had the request.
            EXPECT_TRUE(WaitUntil([&] { return modes->ActiveWatches() == 0; }));
            EXPECT_TRUE(WaitUntil([&] {
                return probe->Maximized(w) == c.maximized && probe->Iconic(w) == c.iconic &&
                       (probe->Focus() == w) == c.focused;
            }));
            RunEvents(150);  // nothing more arrives later
            EXPECT_EQ(probe->Maximized(w), c.maximized);
            EXPECT_EQ(probe->Iconic(w), c.iconic);
            EXPECT_EQ(probe->Viewable(w), !c.iconic);
            EXPECT_EQ(probe->Focus() == w, c.focused);
            EXPECT_FALSE(probe->Maximized(anchor));
            probe->KillOwner(w);
            EXPECT_TRUE(WaitUntil([&] { return probe->Find(c.title) == 0; }));
        }
    EXPECT_TRUE(WaitUntil([&] { return !modes->Connected(); })) << "nothing watches after the last watch";
}

TEST_F(WindowModesTest, WindowOfAChildMappedAfterTheStartedProcessEndedIsFound) {
    StartModes();
    for (const char* options : {"--fork", "--fork --plain"}) {
        SCOPED_TRACE(options);
        const xcb_window_t w = Start(std::string("forked") + (options[6] ? "-plain" : ""), SW_SHOWMAXIMIZED, options);
        ASSERT_NE(w, 0u);
        EXPECT_TRUE(WaitUntil([&] { return probe->Maximized(w); }));
        EXPECT_EQ(modes->ActiveWatches(), 0);
    }
}

TEST_F(WindowModesTest, WatchEndsAfterItsTimeAndLeavesOtherProgramsWindowsAlone) {
    StartModes(600);
    ASSERT_TRUE(WinExec("sleep 1", SW_SHOWMAXIMIZED));  // outlives the watch, never maps a window
    // The start itself neither connects nor watches: that waits for the event loop.
    EXPECT_FALSE(modes->Connected());
    EXPECT_EQ(modes->ActiveWatches(), 0);
    ASSERT_TRUE(WaitUntil([&] { return modes->ActiveWatches() == 1; }));
    EXPECT_TRUE(modes->Connected());

    // A window of a program started otherwise, while the watch runs.
    pid_t other = 0;
    std::string arg0 = TestApp, arg1 = "--stay", arg2 = "10", arg3 = "other";
    char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), nullptr};
    ASSERT_EQ(posix_spawn(&other, TestApp.c_str(), nullptr, nullptr, argv, environ), 0);
    xcb_window_t w = 0;
    EXPECT_TRUE(WaitUntil([&] { return (w = probe->Find("other")) != 0; }));
    EXPECT_EQ(modes->ActiveWatches(), 1);

    EXPECT_TRUE(WaitUntil([&] { return modes->ActiveWatches() == 0 && !modes->Connected(); }, 2000));
    EXPECT_FALSE(probe->Maximized(w));
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
}

TEST(WindowModesWithoutWindowManager, NothingHappensAndNothingWatches) {
    WindowModesServer server(false);
    ASSERT_TRUE(server.Running());
    setenv("DISPLAY", server.Display().c_str(), 1);
    WindowModes modes(server.Display());
    modes.Install();
    ASSERT_TRUE(WinExec(TestApp + " --stay 10 bare", SW_SHOWMAXIMIZED));
    WindowProbe probe(server.Display());
    xcb_window_t w = 0;
    ASSERT_TRUE(WaitUntil([&] { return (w = probe.FindTopLevel("bare")) != 0 && probe.Viewable(w); }));
    RunEvents(100);
    EXPECT_EQ(modes.ActiveWatches(), 0);
    EXPECT_FALSE(modes.Connected());
    EXPECT_TRUE(probe.Property32(w, "_NET_WM_STATE", XCB_ATOM_ATOM).empty());
    probe.KillOwner(w);
}

}  // namespace
