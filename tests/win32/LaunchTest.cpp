// A pressed combination reaching the hotkey catalogue: the hotkey's commands start in the
// order of their identifiers, a failing one skipped, each with its window mode's show code.
#include "desktop/win32/Win32HotKeyRegistrar.h"
#include "hotkeys/HotKeys.h"
#include "platform/WinExec.h"
#include "tests/support/HotKeyBuilders.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(Win32Launch, APressStartsTheHotkeysCommandsInIdentifierOrder) {
    // Built with append: GCC 12 misreads the same concatenation with + as overlapping copies.
    const std::string self = std::string("\"")
                                 .append(wintest::ModulePath())
                                 .append("\" --child \"")
                                 .append(wintest::TempDirectory())
                                 .append("\\r");
    THotZabro hotkey;
    hotkey.Atom = 0xC020;
    // Names sort otherwise than the identifiers; the start follows the identifiers.
    hotkey.Commands->Add(MakeCommand("zeta", self + "0\"", 2));
    hotkey.Commands->Add(MakeCommand("alpha", "zabro-no-such-program", 0));
    hotkey.Commands->Add(MakeCommand("mid", self + "2\"", 1));
    hotkey.Commands->Add(MakeCommand("beta", self + "3\"", 4));

    std::vector<unsigned> started;
    SetProcessStartedHook([&](pid_t, unsigned show) { started.push_back(show); });
    Win32HotKeyRegistrar registrar;
    registrar.OnHotKey = [&](int id) {
        if (id == hotkey.Atom) hotkey.ExecuteHotKey();
    };
    ASSERT_TRUE(registrar.RegisterHotKey(hotkey.Atom, MOD_CONTROL | MOD_ALT, 'L'));
    wintest::Press(MOD_CONTROL | MOD_ALT, 'L');
    EXPECT_TRUE(wintest::PumpUntil([&] { return started.size() >= 3; }));
    wintest::Pump(100);
    SetProcessStartedHook(nullptr);
    EXPECT_EQ(started, (std::vector<unsigned>{ShowCodeForExecMode(2), ShowCodeForExecMode(1), ShowCodeForExecMode(4)}));
}

}  // namespace
