// Process start: word splitting, and what a started program gets from us (and does not).
#include "platform/WinExec.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <set>
#include <thread>

using Words = std::vector<std::string>;

// Only quoting, backslashes and blanks have a meaning to the splitter. Nothing is expanded and no
// operator is recognised, so $HOME, *.txt, backquotes, ; and | reach the words as plain text.
TEST(PlatSplitCommandLine, SplitsAsTheShellDoes) {
    struct Case {
        const char* line;
        Words words;
    };
    const Case cases[] = {
        {"", {}},
        {" \t ", {}},
        {"gedit", {"gedit"}},
        {"  gedit   a.txt\tb ", {"gedit", "a.txt", "b"}},
        {"'a b' c", {"a b", "c"}},
        {"\"a b\" c", {"a b", "c"}},
        {"a'b'\"c\"d", {"abcd"}},                         // quoted parts join the word they touch
        {"'' \"\"", {"", ""}},                            // empty quotes are empty words
        {"'a\\b' 'say \"hi\"'", {"a\\b", "say \"hi\""}},  // nothing is special inside '...'
        {"\"a\\\"b\" \"c\\\\d\" \"e\\$f\" \"g\\`h\"", {"a\"b", "c\\d", "e$f", "g`h"}},
        {"\"a\\nb\" \"x\\'y\"", {"a\\nb", "x\\'y"}},  // other backslashes stay inside "..."
        {"a\\ b \\'c \\\\d \\\"e", {"a b", "'c", "\\d", "\"e"}},
        {"a\\\nb", {"ab"}},  // line continuation
        {"~/bin/x $HOME *.txt `id` a;b|c", {"~/bin/x", "$HOME", "*.txt", "`id`", "a;b|c"}},
        {"\"/opt/My Programs/\xE9\" \xE4", {"/opt/My Programs/\xE9", "\xE4"}},
    };
    for (const Case& c : cases) {
        const auto words = SplitCommandLine(c.line);
        ASSERT_TRUE(words.has_value()) << c.line;
        EXPECT_EQ(*words, c.words) << c.line;
    }
}

TEST(PlatSplitCommandLine, MalformedLinesAreRejected) {
    // The last line is built with its length of 8, because a plain literal would end at the NUL.
    // Program arguments are NUL-terminated, so such a word could not be passed on whole.
    for (const std::string& line : Words{"'open", "a \"open", "\"a\\\"", "trailing\\", std::string("nul\0byte", 8)})
        EXPECT_FALSE(SplitCommandLine(line).has_value()) << line;
}

namespace {

// Waits for a file that a child writes, without making time part of the verdict.
std::string WaitForFile(const QString& path) {
    // Gives up after 500 rounds of 10 ms, about five seconds, and then returns an empty string,
    // which fails the caller's comparison.
    for (int i = 0; i < 500; ++i) {
        QFile f(path);
        if (f.exists() && f.size() > 0 && f.open(QIODevice::ReadOnly)) {
            const QByteArray data = f.readAll();
            // The final newline marks the output as complete; without this check a half-written
            // file could be returned. Commands used with this helper must therefore end their
            // output with one.
            if (data.endsWith('\n')) return data.toStdString();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Children of ours that have ended but were not reaped.
int ZombieChildren() {
    int count = 0;
    // Processes appear in /proc as directories named by their pid; entries with other names are
    // skipped.
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool isPid = false;
        entry.toInt(&isPid);
        if (!isPid) continue;
        std::ifstream stat(("/proc/" + entry + "/stat").toStdString());
        std::string line;
        // A process can vanish between the listing and this read, which is no error here.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: comm may hold blanks, so read after its last ')'.
        const auto close = line.rfind(')');
        if (close == std::string::npos) continue;
        char state = 0;
        int ppid = 0;
        // State Z is a process that has ended but has not been waited for. Comparing the parent
        // pid keeps the zombies of other programs out of the count.
        if (sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z') ++count;
    }
    return count;
}

class PlatWinExec : public ::testing::Test {
protected:
    // The hooks outlive a single test, and the tests install lambdas that capture their locals by
    // reference, so they have to be cleared before the next test starts a program.
    void TearDown() override {
        SetProcessStartedHook({});
        SetSpawnEnvironmentHook({});
    }
    // Makes a path one word of a command line, provided the path itself holds no single quote.
    std::string Quoted(const QString& path) const { return std::string("'").append(path.toStdString()).append("'"); }
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(PlatWinExec, StartsTheProgramWithItsArgumentsInTheLocaleEncoding) {
    const QString out = Dir.filePath("out");
    // $0 and $1 are the words after the script: the split words reach the program unchanged,
    // the Windows-1252 letters as UTF-8.
    const std::string line =
        "sh -c 'printf \"%s|%s|%s\\n\" \"$0\" \"$1\" \"$2\" > " + Quoted(out) + "' 'a b' \"\xE4\" \\$HOME";
    // Inside the quoted script, the first quote from Quoted ends the script's quotes and the
    // second opens an empty pair. The path therefore stands bare between them and joins the script
    // word only because touching parts are joined; it must hold no blanks.
    ASSERT_TRUE(WinExec(line, SW_SHOWNORMAL));
    // The splitter turns \$HOME into the word $HOME, and the shell does not expand the value of a
    // parameter again, so the name itself is printed.
    EXPECT_EQ(WaitForFile(out), "a b|\xC3\xA4|$HOME\n");
}

TEST_F(PlatWinExec, ReportsEveryStartInOrderWithItsShowCode) {
    std::vector<std::pair<pid_t, unsigned>> started;
    SetProcessStartedHook([&](pid_t pid, unsigned show) { started.emplace_back(pid, show); });
    const QString out = Dir.filePath("order");
    for (unsigned show : {SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE}) {
        // $$ is the shell's own pid. Appending lets the three children share one file.
        const std::string line = "sh -c 'echo $$ " + std::to_string(show) + " >> " + Quoted(out) + "'";
        ASSERT_TRUE(WinExec(line, show));
    }
    // There is no waiting here: the hook has to have run by the time WinExec returns, in the order
    // of the calls.
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0].second, SW_SHOWNORMAL);
    EXPECT_EQ(started[1].second, SW_SHOWMAXIMIZED);
    EXPECT_EQ(started[2].second, SW_SHOWMINNOACTIVE);
    // Each reported pid is the process that ran its command.
    std::set<std::string> expected;
    // The children run side by side and may write their lines in any order, so sets are compared.
    for (const auto& [pid, show] : started) expected.insert(std::to_string(pid) + " " + std::to_string(show));
    std::set<std::string> seen;
    for (int i = 0; i < 500 && seen.size() < 3; ++i) {
        std::ifstream f(out.toStdString());
        seen.clear();
        for (std::string l; std::getline(f, l);) seen.insert(l);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(PlatWinExec, FailuresReturnFalseAndStartNothing) {
    int starts = 0;
    SetProcessStartedHook([&](pid_t, unsigned) { ++starts; });
    const QString plainFile = Dir.filePath("data.txt");
    {
        // The file is created without an execute permission, which is what the "not executable"
        // row relies on.
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a program\n");
    }
    // Each failure says why.
    const std::pair<std::string, std::string> lines[] = {
        {"", "empty command line"},
        {"   ", "empty command line"},
        {"'unclosed", "malformed command line (an unclosed quote or a trailing backslash)"},
        {"zabro-no-such-program-4711 arg", "not found in PATH"},
        {"/nonexistent/dir/prog", "not found"},
        {plainFile.toStdString(), "not executable"},
        {Dir.path().toStdString(), "is a directory"},
    };
    // Each line goes through both overloads, with and without the reason, so the hook's counter
    // has to stay at 0 over fourteen attempts.
    for (const auto& [line, reason] : lines) {
        EXPECT_FALSE(WinExec(line, SW_SHOWNORMAL)) << line;
        std::string whyNot;
        EXPECT_FALSE(WinExec(line, SW_SHOWNORMAL, whyNot)) << line;
        EXPECT_EQ(whyNot, reason) << line;
    }
    EXPECT_EQ(starts, 0);
}

TEST_F(PlatWinExec, UsesPathLookupOnlyForBareNames) {
    const QString script = Dir.filePath("myprog");
    const QString out = Dir.filePath("ran");
    {
        // The block closes the file, so that its buffered content is on disk before the script is
        // started.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\necho ran > '" + out + "'\n").toUtf8());
    }
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // A name without a slash is looked up in PATH alone, although the script exists in Dir; the
    // full path below is used as it is.
    EXPECT_FALSE(WinExec("myprog", SW_SHOWNORMAL));  // not in PATH
    ASSERT_TRUE(WinExec(Quoted(script), SW_SHOWNORMAL));
    EXPECT_EQ(WaitForFile(out), "ran\n");
}

TEST_F(PlatWinExec, EnvironmentHookReachesTheChild) {
    SetSpawnEnvironmentHook(
        [](std::vector<std::string>& env, unsigned show) { env.push_back("ZABRO_TEST_SHOW=" + std::to_string(show)); });
    const QString out = Dir.filePath("env");
    ASSERT_TRUE(WinExec("sh -c 'echo \"$ZABRO_TEST_SHOW\" > " + Quoted(out) + "'", SW_SHOWMAXIMIZED));
    // The hook receives the show code of this very start, and 3 is the value of SW_SHOWMAXIMIZED.
    EXPECT_EQ(WaitForFile(out), "3\n");
}

TEST_F(PlatWinExec, ChildGetsOnlyStandardDescriptorsAndItsOwnSession) {
    // Descriptors of ours without close-on-exec must not leak either.
    const int leaky = open("/dev/null", O_RDONLY);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = 0;
    SetProcessStartedHook([&](pid_t pid, unsigned) { child = pid; });
    // The child has to stay alive while its /proc entries are read; the SIGTERM below ends it
    // early.
    ASSERT_TRUE(WinExec("sleep 30", SW_SHOWNORMAL));
    ASSERT_GT(child, 0);
    // The program's own start-up (its loader opening libraries) may hold a descriptor for a
    // moment; one of ours would stay.
    const QDir fdDir(QString("/proc/%1/fd").arg(child));
    QStringList fds;
    for (int i = 0; i < 200; ++i) {
        fds = fdDir.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
        // Polls for up to two seconds until only 0, 1 and 2 are left; a leaked descriptor would
        // stay and fail the comparison after the loop.
        if (fds == QStringList{"0", "1", "2"}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(fds.join(' ').toStdString(), "0 1 2");
    EXPECT_EQ(QFile::symLinkTarget(QString("/proc/%1/fd/0").arg(child)), "/dev/null");
    // A session is identified by the pid of its leader, so this equality means the child leads a
    // session of its own, apart from the terminal of the test program.
    EXPECT_EQ(getsid(child), child);
    EXPECT_NE(getsid(child), getsid(0));
    kill(child, SIGTERM);
    close(leaky);
    close(pipeFds[0]);
    close(pipeFds[1]);
}

TEST_F(PlatWinExec, LeavesNoZombie) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(WinExec("true", SW_SHOWNORMAL));
    // Starting at -1 makes the loop look at least once. Reaping may lag behind the end of a child,
    // so it gets up to three seconds.
    int zombies = -1;
    for (int i = 0; i < 300 && zombies != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        zombies = ZombieChildren();
    }
    EXPECT_EQ(zombies, 0);
}
