// Loading a large hotkey file again and again keeps the resident memory flat: every load
// frees the graph it replaces.
#include "ReliabilitySupport.h"

#include <malloc.h>

namespace {
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
}  // namespace

using ReloadMemoryTest = CatalogueTest;

TEST_F(ReloadMemoryTest, TenThousandHotKeysLoadedAHundredTimesKeepTheMemoryFlat) {
#ifdef ZABRO_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer keeps freed memory in quarantine; its leak check covers this build";
#endif
    SaveAsCurrent(MakeHotKeys(10000, "many"));
    HotKeyFile = std::make_unique<THotKeyFile>();
    long settled = 0;
    for (int load = 1; load <= 100; ++load) {
        LoadHotKeyFile();
        ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 10000);
        if (load == 10) {
            malloc_trim(0);
            settled = ResidentKilobytes();
        }
    }
    malloc_trim(0);
    const long grown = ResidentKilobytes() - settled;
    std::printf("resident memory after 10 loads %ld KiB, after 100 loads %+ld KiB\n", settled, grown);
    // One graph of this file takes several megabytes: keeping even a small part of each of the
    // 90 replaced graphs would show far above this bound.
    EXPECT_LT(grown, 8 * 1024);
}
