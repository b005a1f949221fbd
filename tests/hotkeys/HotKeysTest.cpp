#include "HotKeyTestSupport.h"

#include <QTemporaryDir>

#include "persist/Text.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/WinExec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

TEST(HotKeyRecords, Defaults) {
    THotZabro hotKey;
    EXPECT_EQ(hotKey.ID, -1);
    EXPECT_EQ(hotKey.Name, "");
    EXPECT_EQ(hotKey.ShortCut, 0);
    EXPECT_EQ(hotKey.Atom, 0);
    ASSERT_NE(hotKey.Commands, nullptr);
    EXPECT_EQ(hotKey.Commands->Count(), 0);
    EXPECT_EQ(hotKey.Commands->LastID, -1);
    THotKeyCommand command;
    EXPECT_EQ(command.ExecMode, 0);
    EXPECT_EQ(command.CommandLine, "");
    THotKeyFile file;
    EXPECT_FALSE(file.MinimizeAtStartup);
    EXPECT_EQ(file.HotKeyList->Count(), 0);
    EXPECT_EQ(THotKeyCommand().GetRegistrationCode(), 201);
    EXPECT_EQ(THotZabro().GetRegistrationCode(), 155);
    EXPECT_EQ(THotKeyFile().GetRegistrationCode(), 156);
}

TEST(HotKeyRecords, Descriptions) {
    const struct {
        const char* name;
        TShortCut shortCut;
        const char* description;
    } cases[] = {
        {"Editor", 0xC045, "Editor (Strg+Alt+E)"},
        {"Editor", 0, "Editor ()"},
        {"", 0x2070, " (Umsch+F1)"},
        {"Größe", 0x4010, "Größe ()"},  // a key without a one-character name
    };
    for (const auto& c : cases) {
        auto hotKey = MakeHotKey(Cp(c.name), c.shortCut);
        for (int index : {0, 1}) {
            std::string text = "stale";
            hotKey->GetDescription(index, text);
            EXPECT_EQ(text, Cp(c.description)) << c.description << " index " << index;
        }
    }
    auto command = MakeCommand("edit", "gedit");
    std::string text;
    command->GetDescription(0, text);
    EXPECT_EQ(text, "edit");
}

TEST(HotKeyRecords, CopyingAHotKeyReplacesItsCommandsAndKeepsItsAtom) {
    auto source = MakeHotKey("source", 0xC045);
    source->ID = 4;
    source->Atom = 0xC001;
    source->Commands->Add(MakeCommand("one", "gedit", 1));
    source->Commands->Add(MakeCommand("two", "xterm", 2));
    source->Commands->FreeByID(0);

    auto target = MakeHotKey("target", 0x2070);
    target->Atom = 0xC00A;
    for (int i = 0; i < 3; ++i) target->Commands->Add(MakeCommand("old", "old"));

    source->CopyTo(*target);
    EXPECT_EQ(target->ID, 4);
    EXPECT_EQ(target->Name, "source");
    EXPECT_EQ(target->ShortCut, 0xC045);
    EXPECT_EQ(target->Atom, 0xC00A);
    EXPECT_EQ(target->Commands->LastID, 1);
    ASSERT_EQ(target->Commands->Count(), 1);
    THotKeyCommand* copied = target->CommandAt(0);
    EXPECT_NE(copied, source->CommandAt(0));  // a copy, not the same object
    EXPECT_EQ(copied->ID, 1);
    EXPECT_EQ(copied->Name, "two");
    EXPECT_EQ(copied->CommandLine, "xterm");
    EXPECT_EQ(copied->ExecMode, 2);
    copied->CommandLine = "changed";
    EXPECT_EQ(source->CommandAt(0)->CommandLine, "xterm");

    // A copy made through the registry is a fresh hotkey: no atom.
    std::unique_ptr<TStreamableObject> fresh = source->CreateCopy();
    auto* freshHotKey = dynamic_cast<THotZabro*>(fresh.get());
    ASSERT_NE(freshHotKey, nullptr);
    EXPECT_EQ(freshHotKey->Atom, 0);
    EXPECT_EQ(freshHotKey->Commands->Count(), 1);
}

TEST(HotKeyRecords, CopyingTheFileCopiesListAndOption) {
    THotKeyFile source;
    source.MinimizeAtStartup = true;
    auto hotKey = MakeHotKey("a", 0x4041);
    hotKey->Commands->Add(MakeCommand("c", "true", 3));
    source.HotKeyList->Add(std::move(hotKey));
    THotKeyFile target;
    target.HotKeyList->Add(MakeHotKey("gone", 0));
    target.HotKeyList->Add(MakeHotKey("gone too", 0));

    source.CopyTo(target);
    EXPECT_TRUE(target.MinimizeAtStartup);
    ASSERT_EQ(target.HotKeyList->Count(), 1);
    EXPECT_EQ(target.HotKeyAt(0)->Name, "a");
    EXPECT_EQ(target.HotKeyAt(0)->CommandAt(0)->ExecMode, 3);
    EXPECT_NE(target.HotKeyAt(0), source.HotKeyAt(0));
}

TEST(HotKeyRecords, CopyIntoAnotherClassIsRejectedUnchanged) {
    auto hotKey = MakeHotKey("h", 0x4041);
    THotKeyCommand command;
    command.Name = "kept";
    EXPECT_THROW(hotKey->CopyTo(command), EInvalidCast);
    EXPECT_EQ(command.Name, "kept");
    EXPECT_EQ(command.ID, -1);

    TText text;
    EXPECT_THROW(MakeCommand("c", "x")->CopyTo(text), EInvalidCast);
    THotZabro other;
    EXPECT_THROW(THotKeyFile().CopyTo(other), EInvalidCast);
}

// The show codes are the numbers the Windows API defines (SW_SHOWNORMAL 1, SW_SHOWMINIMIZED 2,
// SW_SHOWMAXIMIZED 3, SW_SHOWNA 8, SW_SHOWMINNOACTIVE 7), written out so that a wrong constant
// fails here too.
TEST(ExecMode, ShowCodes) {
    const struct {
        int32_t mode;
        unsigned show;
    } cases[] = {
        {0, 1}, {1, 3}, {2, 2}, {3, 8}, {4, 7}, {5, 1}, {-1, 1}, {1000000, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(ShowCodeForExecMode(c.mode), c.show) << c.mode;
}

// Children of this process that have ended but were not reaped.
int ZombieChildren() {
    int zombies = 0;
    const std::string self = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (state == "Z" && ppid == self) ++zombies;
    }
    return zombies;
}

bool WaitFor(const std::function<bool()>& condition) {
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

TEST(ExecuteHotKey, StartsCommandsInIdOrderAndSkipsFailures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    auto marker = [&](int i) { return base + "/ran" + std::to_string(i); };
    auto writer = [&](int i) { return "sh -c 'echo " + std::to_string(i) + " > \"$0\"' " + marker(i); };

    // Names sort the other way round; ExecMode tells the starts apart.
    THotZabro hotKey;
    hotKey.Commands->Add(MakeCommand("z", writer(0), 4));
    hotKey.Commands->Add(MakeCommand("y", "zabro-no-such-program-here", 0));
    hotKey.Commands->Add(MakeCommand("x", "", 0));
    hotKey.Commands->Add(MakeCommand("w", "sh -c 'unclosed", 0));
    hotKey.Commands->Add(MakeCommand("v", writer(4), 1));
    hotKey.Commands->Add(MakeCommand("u", writer(5), 99));

    std::vector<unsigned> started;
    SetProcessStartedHook([&](pid_t, unsigned show) { started.push_back(show); });
    hotKey.ExecuteHotKey();
    SetProcessStartedHook(nullptr);

    EXPECT_EQ(started, (std::vector<unsigned>{SW_SHOWMINNOACTIVE, SW_SHOWMAXIMIZED, SW_SHOWNORMAL}));
    for (int i : {0, 4, 5}) {
        EXPECT_TRUE(WaitFor([&] { return QFile(QString::fromStdString(marker(i))).size() > 0; })) << i;
    }
    EXPECT_TRUE(WaitFor([] { return ZombieChildren() == 0; }));
}

TEST(ExecuteHotKey, HotKeyWithoutCommandsStartsNothing) {
    int starts = 0;
    SetProcessStartedHook([&](pid_t, unsigned) { ++starts; });
    THotZabro().ExecuteHotKey();
    SetProcessStartedHook(nullptr);
    EXPECT_EQ(starts, 0);
}

}  // namespace
