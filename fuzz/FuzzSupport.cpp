#include "FuzzSupport.h"

#include "datetime/DateTime.h"
#include "hotkeys/HotKeyFile.h"
#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"
#include "persist/Persist.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

#include <cstdio>
#include <cstdlib>

void StartLibraries() {
    static bool started = false;
    if (started) return;
    started = true;
    SetClockOverride(TDateTime(36000.5));  // 24 July 1998, noon
    PersistInitialize();
    DateTimeInitialize();
    RegisterHotKeyClasses();
    HotKeyFile = std::make_unique<THotKeyFile>();
}

void Require(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

std::vector<uint8_t> StoredBytes(const TStreamableObject& object) {
    TObjectStream stream(0);
    stream.WriteObject(object);
    return stream.Bytes();
}

namespace {
void DumpBytes(const char* label, const std::vector<uint8_t>& bytes) {
    std::fprintf(stderr, "%s (%zu bytes):", label, bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) std::fprintf(stderr, "%s%02x", i % 32 ? " " : "\n  ", bytes[i]);
    std::fprintf(stderr, "\n");
}
}  // namespace

// One save and load, checked: the record reads back in full.
std::vector<uint8_t> SaveAndLoad(const std::vector<uint8_t>& stored) {
    TObjectStream stream(0);
    stream.SetBytes(stored);
    std::unique_ptr<TStreamableObject> again;
    try {
        again = stream.ReadObject();
    } catch (const Exception& error) {
        std::fprintf(stderr, "a stored record does not read back: %s\n", error.what());
        DumpBytes("record", stored);
        std::abort();
    }
    Require(stream.Remaining() == 0, "reading a stored record leaves bytes over");
    return StoredBytes(*again);
}

void RequireStableRecord(const TStreamableObject& object) {
    const std::vector<uint8_t> first = StoredBytes(object);
    // A sorted list puts elements with equal keys in the reverse of their stored order, so a
    // second load restores the first order: two round trips give the same bytes.
    const std::vector<uint8_t> second = SaveAndLoad(first);
    const std::vector<uint8_t> third = SaveAndLoad(second);
    if (third != first || second.size() != first.size()) {
        DumpBytes("first save", first);
        DumpBytes("second save", second);
        DumpBytes("third save", third);
        Require(false, "a record changes between saves");
    }
    // Copying adds to sorted lists in the same way.
    const TRegistryEntry& entry = ClassRegistry->GetClassForID(object.GetRegistrationCode());
    const std::unique_ptr<TStreamableObject> copy = entry.CreateCopy(object);
    const std::unique_ptr<TStreamableObject> copyOfCopy = entry.CreateCopy(*copy);
    Require(StoredBytes(*copy).size() == first.size() && StoredBytes(*copyOfCopy) == first,
            "a copy stores other bytes than its original");
}
