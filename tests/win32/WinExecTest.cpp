#include "platform/WinExec.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The test program copied into a directory whose name needs quoting on a command line.
struct ChildProgram {
    ChildProgram() {
        Directory = wintest::TempDirectory() + "\\program dir";
        EXPECT_TRUE(wintest::MakeDirectory(Directory));
        Path = Directory + "\\child.exe";
        EXPECT_TRUE(wintest::CopyFileTo(wintest::ModulePath(), Path));
    }
    std::string Directory;
    std::string Path;
};

const ChildProgram& Child() {
    static const ChildProgram child;
    return child;
}

struct ChildReport {
    std::map<std::string, std::string> Fields;
    std::vector<std::string> Args;
};

// What the started child wrote; false when it wrote nothing in time.
bool WaitForReport(const std::string& file, ChildReport& report) {
    std::vector<uint8_t> bytes;
    if (!wintest::PumpUntil([&] { return wintest::ReadBytes(file, bytes); }, 20000)) return false;
    const std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            if (line.compare(0, eq, "arg") == 0)
                report.Args.push_back(line.substr(eq + 1));
            else
                report.Fields[line.substr(0, eq)] = line.substr(eq + 1);
        }
        start = end + 1;
    }
    return true;
}

TEST(Win32WinExec, StartsTheProgramWithEachShowCode) {
    const std::string out = wintest::TempDirectory();
    std::vector<std::pair<unsigned long, unsigned>> started;
    SetProcessStartedHook(
        [&](pid_t pid, unsigned show) { started.emplace_back(static_cast<unsigned long>(pid), show); });
    const unsigned codes[] = {SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED,   SW_SHOWMAXIMIZED, SW_SHOWNOACTIVATE,
                              SW_SHOW, SW_MINIMIZE,   SW_SHOWMINNOACTIVE, SW_SHOWNA};
    for (const unsigned code : codes) {
        SCOPED_TRACE(code);
        const std::string report = out + "\\report" + std::to_string(code) + ".txt";
        const std::string line = "\"" + Child().Path + "\" --child \"" + report + "\" \"two words\" plain";
        started.clear();
        ASSERT_TRUE(WinExec(line, code));
        ChildReport got;
        ASSERT_TRUE(WaitForReport(report, got));
        EXPECT_EQ(got.Fields["show"], std::to_string(code));
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(got.Fields["pid"], std::to_string(started[0].first));
        EXPECT_EQ(started[0].second, code);
        EXPECT_EQ(got.Args, (std::vector<std::string>{"two words", "plain"}));
        // The started program finds its own directory.
        EXPECT_EQ(got.Fields["dir"], Child().Directory);
    }
    SetProcessStartedHook(nullptr);
}

TEST(Win32WinExec, TheEnvironmentHookChangesTheChildsEnvironment) {
    const std::string report = wintest::TempDirectory() + "\\report.txt";
    SetSpawnEnvironmentHook([](std::vector<std::string>& env, unsigned show) {
        env.push_back("ZABRO_CHILD_MARK=shown " + std::to_string(show));
    });
    const bool started = WinExec("\"" + Child().Path + "\" --child \"" + report + "\"", SW_SHOWMAXIMIZED);
    SetSpawnEnvironmentHook(nullptr);
    ASSERT_TRUE(started);
    ChildReport got;
    ASSERT_TRUE(WaitForReport(report, got));
    EXPECT_EQ(got.Fields["mark"], "shown 3");
}

TEST(Win32WinExec, FindsTheProgramOnThePath) {
    const std::string report = wintest::TempDirectory() + "\\report.txt";
    const std::string path = wintest::GetEnv("PATH");
    wintest::SetEnv("PATH", Child().Directory + ";" + path);
    const bool started = WinExec("child --child \"" + report + "\"", SW_SHOWNORMAL);
    wintest::SetEnv("PATH", path);
    ASSERT_TRUE(started);
    ChildReport got;
    ASSERT_TRUE(WaitForReport(report, got));
    EXPECT_EQ(got.Fields["dir"], Child().Directory);
}

TEST(Win32WinExec, LinesThatStartNothingFail) {
    int starts = 0;
    SetProcessStartedHook([&](pid_t, unsigned) { ++starts; });
    // A zero byte would cut the line short: what runs would not be what was asked for.
    std::string withZero = "\"" + Child().Path + "\"";
    withZero += '\0';
    withZero += " --child x";
    for (const std::string& line : {std::string(), std::string("   \t"), std::string("Z:\\no\\such\\program.exe"),
                                    "\"" + Child().Directory + "\"", withZero})
        EXPECT_FALSE(WinExec(line, SW_SHOWNORMAL)) << line;
    std::string whyNot;
    EXPECT_FALSE(WinExec("Z:\\no\\such\\program.exe --flag", SW_SHOWNORMAL, whyNot));
    EXPECT_EQ(whyNot, "not found or not executable");
    SetProcessStartedHook(nullptr);
    EXPECT_EQ(starts, 0);
}

TEST(Win32WinExec, SplitsLinesAsTheCRuntimeDoes) {
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"  \t ", {}},
        {"notepad.exe  file.txt", {"notepad.exe", "file.txt"}},
        {"\"C:\\Program Files\\Editor\\edit.exe\" /n", {"C:\\Program Files\\Editor\\edit.exe", "/n"}},
        {"a\\b\\c", {"a\\b\\c"}},                // backslashes before no quote are literal
        {"\"a\\\\\" b", {"a\\", "b"}},           // 2n backslashes: n, and the quote closes
        {"a\\\"b", {"a\"b"}},                    // 2n+1: n and a literal quote
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}},  // "" inside quotes
        {"x\"y z\"w", {"xy zw"}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    for (const auto& [line, words] : cases) {
        const auto got = SplitCommandLine(line);
        ASSERT_TRUE(got.has_value()) << line;
        EXPECT_EQ(*got, words) << line;
    }
}

// A program in a folder outside the code page finds its folder and its default file there, and
// gets the words of its wide command line whole.
TEST(Win32WinExec, AProgramInAFolderOutsideTheCodePageFindsItself) {
    const std::string directory = wintest::TempDirectory() + "\\数据 Jürgen";
    ASSERT_TRUE(wintest::MakeDirectoryWide(directory));
    ASSERT_TRUE(wintest::CopyFileWide(wintest::ModulePath(), directory + "\\child.exe"));
    const std::string report = wintest::TempDirectory() + "\\report.txt";
    ASSERT_TRUE(wintest::StartWide("\"" + directory + "\\child.exe\" --child " + report + " Ελληνικά \"Büro é\""));
    ChildReport got;
    ASSERT_TRUE(WaitForReport(report, got));
    EXPECT_EQ(got.Fields["dir"], directory);
    EXPECT_EQ(got.Fields["default"], directory + "\\KeyList.ZBR");
    EXPECT_EQ(got.Args, (std::vector<std::string>{"Ελληνικά", "Büro é"}));
}

// A browsed program's path on the command line: bare without a blank, else in double quotes
// (never the POSIX single quotes, which Windows takes as part of the name); either way the
// system's splitting gives the path back as one word.
TEST(Win32WinExec, QuotesAProgramsPathAsWindowsSplitsIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\windows\\notepad.exe", "C:\\windows\\notepad.exe"},
        {"C:\\Program Files\\Zabro\\zabro.exe", "\"C:\\Program Files\\Zabro\\zabro.exe\""},
        {"D:\\it's\\run.bat", "D:\\it's\\run.bat"},
        {"C:\\a\tb\\x.exe", "\"C:\\a\tb\\x.exe\""},
    };
    for (const auto& [path, line] : cases) {
        EXPECT_EQ(QuoteCommandLineWord(path), line);
        const auto words = SplitCommandLine(QuoteCommandLineWord(path) + " arg");
        ASSERT_TRUE(words.has_value()) << path;
        EXPECT_EQ(*words, (std::vector<std::string>{path, "arg"}));
    }
}

}  // namespace
