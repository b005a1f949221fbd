#pragma once
// Maps class codes to the classes registered under them, largest code first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "persist/StreamableObject.h"

struct TRegistryEntry {
    int32_t Code = 0;
    std::string ClassName;
    // The class's Create: a default instance. A plain function: a load calls it for every record.
    std::unique_ptr<TStreamableObject> (*Create)() = nullptr;
    // What one instance takes by itself, for the memory a load may use.
    size_t InstanceBytes = 0;

    // An instance of this class filled by source.CopyTo.
    std::unique_ptr<TStreamableObject> CreateCopy(const TStreamableObject& source) const;
};

class TClassRegistry {
public:
    template <class T>
    void RegisterObjectClass() {
        T probe;
        // An object that a load reads into a member of T (T::InPlaceBytes of it) is charged as it is read.
        size_t bytes = sizeof(T);
        if constexpr (requires { T::InPlaceBytes; }) bytes -= T::InPlaceBytes;
        RegisterEntry(std::make_unique<TRegistryEntry>(
            TRegistryEntry{probe.GetRegistrationCode(), probe.ClassName(),
                           []() -> std::unique_ptr<TStreamableObject> { return std::make_unique<T>(); }, bytes}));
    }

    bool GetPosition(int32_t code, int32_t& position) const;
    // Null when missing and raiseIfMissing is false, else EClassNotFound.
    const TRegistryEntry* GetEntryForID(int32_t code, bool raiseIfMissing) const;
    const TRegistryEntry& GetClassForID(int32_t code) const;

    int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
    const TRegistryEntry& At(int32_t index) const { return *Entries.at(static_cast<size_t>(index)); }

    // Where the duplicate-code line goes; standard output unless a test redirects it.
    std::function<bool(const std::string& line)> WriteLine;

private:
    void RegisterEntry(std::unique_ptr<TRegistryEntry> entry);

    std::vector<std::unique_ptr<TRegistryEntry>> Entries;
};

extern TClassRegistry* ClassRegistry;
