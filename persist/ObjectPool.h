#pragma once
// Storage for the many small records of one class that a hotkey file holds: slots of one size
// carved from blocks of 1 MiB (BlockBytes). A load of 100 000 hotkeys then costs a pointer bump per record
// instead of a trip through the allocator, and no allocator header per record. A freed slot is
// reused by the next record; a block whose slots are all free goes back to the system (one
// spare block is kept). Under AddressSanitizer every record is a heap block of its own, so
// that a use after free or a leak stays visible.
//
// A class uses it through its own operator new and delete, so that std::unique_ptr and delete
// work as for any object; a pool is a static whose destruction does nothing, so a record freed
// late in the program's end still finds it.
#include <atomic>
#include <cstddef>
#include <type_traits>

class ObjectPool {
public:
    explicit constexpr ObjectPool(size_t objectBytes)
        : ObjectBytes(objectBytes), SlotBytes((objectBytes + Alignment - 1) / Alignment * Alignment) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // A slot when size is the one the pool was made for; any other size (a class derived
    // from the pooled one) is a heap block of its own. Throws std::bad_alloc.
    void* Allocate(size_t size);
    // size as given to Allocate.
    void Free(void* slot, size_t size) noexcept;

    static constexpr size_t BlockBytes = 1024 * 1024;
    static constexpr size_t Alignment = alignof(std::max_align_t);

private:
    struct Block;
    static const size_t HeaderBytes;  // a block's own part, before its slots
    Block* NewBlock();
    void MakeAvailable(Block& block);
    void MakeUnavailable(Block& block);

    const size_t ObjectBytes;    // what the pool is for
    const size_t SlotBytes;      // the same, aligned
    Block* Available = nullptr;  // blocks with a free slot, most recently freed into first
    Block* Spare = nullptr;      // an empty block kept for the next one needed
    std::atomic_flag Busy;       // records may be made and freed on any thread
};
// Nothing to do at the program's end, so a pool outlives every record.
static_assert(std::is_trivially_destructible_v<ObjectPool>);
