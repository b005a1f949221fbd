// Many starts in a row through a hotkey's launch: every start runs, every child is reaped,
// and the process keeps no descriptor or thread of it.
#include "ReliabilitySupport.h"

#include "platform/WinExec.h"

#include <dirent.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

int OpenDescriptors() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

int Threads() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
}

// The processes whose parent is this one, and how many of them are zombies.
struct Children {
    int All = 0;
    int Zombies = 0;
};

Children CountChildren() {
    Children children;
    const pid_t self = getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...; comm may hold blanks, so read after the last ')'.
        const std::string::size_type close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        rest >> state >> ppid;
        if (ppid != self) continue;
        ++children.All;
        if (state == 'Z') ++children.Zombies;
    }
    return children;
}

// Waits until the started programs have ended and been reaped (they end at once; the bound
// is only there so that a fault fails the test instead of hanging it).
Children SettledChildren(int baselineThreads) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    Children children = CountChildren();
    while ((children.All > 0 || Threads() > baselineThreads) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        children = CountChildren();
    }
    return children;
}

}  // namespace

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetProcessStartedHook([this](pid_t, unsigned) { ++Starts; });
    }
    void TearDown() override { SetProcessStartedHook(nullptr); }
    int Starts = 0;
};

TEST_F(LaunchTest, AThousandPressesStartAThousandProgramsAndLeaveNothingBehind) {
    THotZabro hotKey;
    hotKey.Name = "many";
    auto command = std::make_unique<THotKeyCommand>();
    command->CommandLine = "true";
    hotKey.Commands->AddWithNewID(std::move(command));

    // One start first, so that what a first start sets up once is not counted.
    hotKey.ExecuteHotKey();
    const int baselineThreads = Threads();
    SettledChildren(baselineThreads);
    const int descriptors = OpenDescriptors();
    const int threads = Threads();
    Starts = 0;

    for (int press = 0; press < 1000; ++press) hotKey.ExecuteHotKey();
    EXPECT_EQ(Starts, 1000);
    const Children left = SettledChildren(threads);
    EXPECT_EQ(left.Zombies, 0);
    EXPECT_EQ(left.All, 0);
    EXPECT_EQ(OpenDescriptors(), descriptors);
    EXPECT_EQ(Threads(), threads) << "reaper threads were left running";
}
