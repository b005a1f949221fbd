// Saves that do not finish: the file on disk is always a whole file, the old or the new one.
#include "ReliabilitySupport.h"

#include "platform/Exception.h"

#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <random>

using SaveFaultTest = CatalogueTest;

TEST_F(SaveFaultTest, AWriteThatFailsPartWayLeavesTheOldFileByteForByte) {
    const std::vector<uint8_t> old = SaveAsCurrent(MakeHotKeys(3, "old"));
    HotKeyFile = MakeHotKeys(2000, "new");  // far beyond the limit below
    const auto before = DirectoryEntries(Dir.path().toStdString());
    {
        ScopedFileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Active);
        EXPECT_THROW(SaveHotKeyFile(), EStreamError);
    }
    EXPECT_EQ(FileContent(HotKeyFileName), old);
    EXPECT_EQ(DirectoryEntries(Dir.path().toStdString()), before) << "the partial file was left behind";
    // The hotkeys in memory are still the ones to save, and a later save goes through.
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 2000);
    SaveHotKeyFile();
    TObjectStream written(0);
    written.WriteObject(*HotKeyFile);
    const std::vector<uint8_t> now = FileContent(HotKeyFileName);
    ASSERT_GE(now.size(), written.Bytes().size());
    EXPECT_TRUE(std::equal(written.Bytes().begin(), written.Bytes().end(), now.begin()));
}

namespace {
long long ElapsedMicroseconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
}

// Forks a child that saves HotKeyFile and ends; kills it with SIGKILL after `delayUs` unless
// that is negative. Gives the time from fork to the end of the child.
long long SaveInChild(long long delayUs) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        try {
            SaveHotKeyFile();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    if (child < 0) return -1;
    if (delayUs >= 0) {
        const timespec pause{static_cast<time_t>(delayUs / 1000000), static_cast<long>(delayUs % 1000000) * 1000};
        nanosleep(&pause, nullptr);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return ElapsedMicroseconds(start);
}
}  // namespace

TEST_F(SaveFaultTest, ASaveKilledAtAnyMomentLeavesTheOldOrTheNewFile) {
    const std::vector<uint8_t> old = SaveAsCurrent(MakeHotKeys(3, "old"));
    const std::vector<uint8_t> fresh = SaveAsCurrent(MakeHotKeys(1000, "new"));
    ASSERT_NE(old, fresh);
    // How long one whole save takes here; the kills fall anywhere in it and a little after.
    long long whole = 0;
    for (int i = 0; i < 3; ++i) whole = std::max(whole, SaveInChild(-1));
    ASSERT_GT(whole, 0);

    std::mt19937 random(20261222);
    std::uniform_int_distribution<long long> delay(0, whole + whole / 4);
    int sawOld = 0, sawNew = 0;
    for (int run = 0; run < 200; ++run) {
        std::ofstream(HotKeyFileName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
        SaveInChild(delay(random));
        const std::vector<uint8_t> now = FileContent(HotKeyFileName);
        if (now == old) {
            ++sawOld;
        } else {
            ASSERT_EQ(now, fresh) << "run " << run << " left a file that is neither the old nor the new one";
            ++sawNew;
        }
    }
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
    std::printf("killed saves: %d left the old file, %d the new one (a whole save takes %lld us)\n", sawOld, sawNew,
                whole);
}
