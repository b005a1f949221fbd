// ReadObject over every registered class: the first byte picks the class, whose code goes in
// front of the remaining bytes. Whatever reads must save and read back unchanged.
#include "FuzzSupport.h"

#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"
#include "platform/Exception.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    if (size == 0) return 0;
    const TRegistryEntry& entry = ClassRegistry->At(data[0] % ClassRegistry->Count());
    std::vector<uint8_t> bytes(4 + size - 1);
    std::memcpy(bytes.data(), &entry.Code, 4);
    if (size > 1) std::memcpy(bytes.data() + 4, data + 1, size - 1);

    TObjectStream stream(0);
    stream.SetBytes(std::move(bytes));
    std::unique_ptr<TStreamableObject> object;
    try {
        object = stream.ReadObject();
    } catch (const Exception&) {
        return 0;
    }
    Require(object->GetRegistrationCode() == entry.Code, "ReadObject made another class than its code names");
    RequireStableRecord(*object);
    return 0;
}
