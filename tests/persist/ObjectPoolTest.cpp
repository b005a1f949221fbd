#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "persist/ObjectPool.h"

namespace {

// Each slot holds its own pattern across its whole size: no two slots overlap and no slot runs
// over the block's own part.
struct Filled {
    void* Slot;
    unsigned char Pattern;
};

bool Intact(const Filled& filled, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(filled.Slot);
    return std::all_of(bytes, bytes + size, [&](unsigned char b) { return b == filled.Pattern; });
}

}  // namespace

// Slots of several blocks, freed in a random order, partly taken again and freed again: every
// slot keeps what was written to it, is aligned, and no two live slots are the same; sizes
// other than the pool's are served too. (Under AddressSanitizer the pool serves every slot from
// the heap, and the same holds.)
TEST(ObjectPoolTest, SlotsStayApartThroughFreesAndReuse) {
    for (const size_t size : {size_t(8), size_t(88), size_t(112), size_t(1000)}) {
        ObjectPool pool(size);
        std::mt19937 random{unsigned(size)};
        std::vector<Filled> live;
        const auto take = [&](size_t count) {
            for (size_t i = 0; i < count; ++i) {
                void* slot = pool.Allocate(size);
                ASSERT_EQ(reinterpret_cast<uintptr_t>(slot) % ObjectPool::Alignment, 0u) << size;
                const auto pattern = static_cast<unsigned char>(random());
                std::memset(slot, pattern, size);
                live.push_back({slot, pattern});
            }
        };
        const auto check = [&] {
            std::set<void*> distinct;
            for (const Filled& filled : live) {
                EXPECT_TRUE(Intact(filled, size)) << size;
                distinct.insert(filled.Slot);
            }
            EXPECT_EQ(distinct.size(), live.size()) << size;
        };
        const auto freeSome = [&](size_t count) {
            std::shuffle(live.begin(), live.end(), random);
            for (size_t i = 0; i < count && !live.empty(); ++i) {
                pool.Free(live.back().Slot, size);
                live.pop_back();
            }
        };
        const size_t blocks = 3 * ObjectPool::BlockBytes / size;
        take(blocks);
        check();
        freeSome(blocks / 2);
        check();
        take(blocks / 3);
        check();
        // Another size (a derived class) and a null pointer.
        void* other = pool.Allocate(size + 16);
        std::memset(other, 0x5A, size + 16);
        check();
        pool.Free(other, size + 16);
        pool.Free(nullptr, size);
        freeSome(live.size());
        // Empty again: the blocks went back but for a spare, and the pool works as new.
        take(10);
        check();
        freeSome(live.size());
    }
}

// Threads that make and free slots at once never get the same slot.
TEST(ObjectPoolTest, ThreadsGetSlotsOfTheirOwn) {
    ObjectPool pool(48);
    std::vector<std::thread> threads;
    std::vector<int> failures(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<Filled> mine;
            for (int round = 0; round < 200; ++round) {
                for (int i = 0; i < 50; ++i) {
                    void* slot = pool.Allocate(48);
                    std::memset(slot, t + 1, 48);
                    mine.push_back({slot, static_cast<unsigned char>(t + 1)});
                }
                for (const Filled& filled : mine) failures[size_t(t)] += !Intact(filled, 48);
                for (size_t i = 0; i < mine.size(); i += 2) pool.Free(mine[i].Slot, 48);
                std::vector<Filled> kept;
                for (size_t i = 1; i < mine.size(); i += 2) kept.push_back(mine[i]);
                mine = std::move(kept);
            }
            for (const Filled& filled : mine) pool.Free(filled.Slot, 48);
        });
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(failures[size_t(t)], 0) << t;
}
