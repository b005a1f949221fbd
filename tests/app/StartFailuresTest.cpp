// A command that cannot be started: one line on standard error per failed command, naming the
// hotkey, the command line and why; no box, and the commands after it still run.
#include "AppTestSupport.h"

#include "app/StartFailures.h"

#include <QSystemTrayIcon>

#include <sstream>

namespace {

TEST_F(AppTest, FailedStartsAreOneLineEachAndAskNothing) {
    THotZabro& hotkey = AddHotKey("Mail", CtrlAltA);
    hotkey.Commands->Add(MakeCommand("missing", "zabro-no-such-program-4711 --x"));
    hotkey.Commands->Add(MakeCommand("ok", "true"));
    hotkey.Commands->Add(MakeCommand("broken", "echo 'unclosed\nsecond line"));
    QSystemTrayIcon tray;
    std::ostringstream err;
    {
        StartFailures failures(tray, [&err](const std::string& line) { err << line << '\n'; });
        hotkey.ExecuteHotKey();
    }
    EXPECT_EQ(err.str(),
              "Zabro: hotkey \"Mail\" could not start \"zabro-no-such-program-4711 --x\": not found in PATH\n"
              "Zabro: hotkey \"Mail\" could not start \"echo 'unclosed\\x0Asecond line\": malformed command line "
              "(an unclosed quote or a trailing backslash)\n");
    EXPECT_EQ(Starts.size(), 1u);  // the command between them ran
    EXPECT_TRUE(Messages.empty());

    // Gone with the reporter: nothing is told any more.
    const std::string before = err.str();
    hotkey.ExecuteHotKey();
    EXPECT_EQ(err.str(), before);
}

// A report that fails in turn (here for want of memory) is told on standard error; the commands
// after the failed one still run.
TEST_F(AppTest, AFailingReportIsToldAndTheRestStillRuns) {
    THotZabro& hotkey = AddHotKey("Mail", CtrlAltA);
    hotkey.Commands->Add(MakeCommand("missing", "zabro-no-such-program-4711"));
    hotkey.Commands->Add(MakeCommand("ok", "true"));
    SetCommandFailedHook([](const THotZabro&, const THotKeyCommand&, const std::string&) { throw std::bad_alloc(); });
    testing::internal::CaptureStderr();
    hotkey.ExecuteHotKey();
    const std::string err = testing::internal::GetCapturedStderr();
    SetCommandFailedHook(nullptr);
    EXPECT_EQ(Starts.size(), 1u);
    EXPECT_NE(err.find("Zabro: a failed start of hotkey \"Mail\" could not be reported: "), std::string::npos) << err;
}

// While the icon is in the tray, the failures of one press are one notice that lists each.
TEST_F(AppTest, FailedStartsOfOnePressAreOneNoticeListingEach) {
    THotZabro& hotkey = AddHotKey("Mail", CtrlAltA);
    hotkey.Commands->Add(MakeCommand("missing", "zabro-no-such-program-4711"));
    hotkey.Commands->Add(MakeCommand("also", "zabro-no-such-program-4712 -a"));
    QSystemTrayIcon tray;
    tray.show();
    StartFailures failures(tray, [](const std::string&) {});
    std::vector<std::pair<QString, QString>> notices;
    failures.ShowNotice = [&](const QString& title, const QString& text) { notices.emplace_back(title, text); };
    hotkey.ExecuteHotKey();
    QTest::qWait(20);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].first, "Zabro: Mail");
    EXPECT_EQ(notices[0].second,
              "Could not start zabro-no-such-program-4711: not found in PATH\n"
              "Could not start zabro-no-such-program-4712 -a: not found in PATH");
    tray.hide();
}

}  // namespace
