#include "persist/ObjectPool.h"

#include <cstdint>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Pooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Pooled = false;
#else
constexpr bool Pooled = true;
#endif
#else
constexpr bool Pooled = true;
#endif

struct Lock {
    explicit Lock(std::atomic_flag& flag) : Flag(flag) {
        // Held for a few instructions: another thread waits by spinning.
        while (Flag.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~Lock() { Flag.clear(std::memory_order_release); }
    std::atomic_flag& Flag;
};

}  // namespace

// At the start of its memory; the slots follow. Blocks are aligned to their size, so a slot's
// block is found from the slot's address alone.
struct ObjectPool::Block {
    void* FreeSlots = nullptr;  // freed slots, each holding the next one's address
    char* Unused = nullptr;     // the first slot never handed out
    char* End = nullptr;
    size_t Live = 0;
    Block* Previous = nullptr;  // in Available
    Block* Next = nullptr;
    bool InAvailable = false;

    bool Full(size_t slotBytes) const { return !FreeSlots && size_t(End - Unused) < slotBytes; }
};

const size_t ObjectPool::HeaderBytes = (sizeof(Block) + Alignment - 1) / Alignment * Alignment;

ObjectPool::Block* ObjectPool::NewBlock() {
    void* memory = ::operator new(BlockBytes, std::align_val_t(BlockBytes));
    Block* block = new (memory) Block;
    block->Unused = static_cast<char*>(memory) + HeaderBytes;
    block->End = static_cast<char*>(memory) + BlockBytes;
    return block;
}

void ObjectPool::MakeAvailable(Block& block) {
    if (block.InAvailable) return;
    block.Previous = nullptr;
    block.Next = Available;
    if (Available) Available->Previous = &block;
    Available = &block;
    block.InAvailable = true;
}

void ObjectPool::MakeUnavailable(Block& block) {
    if (!block.InAvailable) return;
    if (block.Previous)
        block.Previous->Next = block.Next;
    else
        Available = block.Next;
    if (block.Next) block.Next->Previous = block.Previous;
    block.Previous = block.Next = nullptr;
    block.InAvailable = false;
}

void* ObjectPool::Allocate(size_t size) {
    if (!Pooled || size != ObjectBytes || SlotBytes > BlockBytes - HeaderBytes) return ::operator new(size);
    Lock lock(Busy);
    Block* block = Available;
    if (!block) {
        block = Spare ? Spare : NewBlock();
        Spare = nullptr;
        MakeAvailable(*block);
    }
    void* slot;
    if (block->FreeSlots) {
        slot = block->FreeSlots;
        block->FreeSlots = *static_cast<void**>(slot);
    } else {
        slot = block->Unused;
        block->Unused += SlotBytes;
    }
    ++block->Live;
    if (block->Full(SlotBytes)) MakeUnavailable(*block);
    return slot;
}

void ObjectPool::Free(void* slot, size_t size) noexcept {
    if (!slot) return;
    if (!Pooled || size != ObjectBytes || SlotBytes > BlockBytes - HeaderBytes) return ::operator delete(slot);
    Lock lock(Busy);
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<uintptr_t>(slot) & ~uintptr_t(BlockBytes - 1));
    *static_cast<void**>(slot) = block->FreeSlots;
    block->FreeSlots = slot;
    if (--block->Live > 0) return MakeAvailable(*block);
    MakeUnavailable(*block);
    if (Spare) {
        block->~Block();
        ::operator delete(block, std::align_val_t(BlockBytes));
        return;
    }
    // Empty again: kept as it was new.
    block->FreeSlots = nullptr;
    block->Unused = reinterpret_cast<char*>(block) + HeaderBytes;
    Spare = block;
}
