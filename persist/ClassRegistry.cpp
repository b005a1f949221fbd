#include "persist/ClassRegistry.h"

#include <cerrno>
#include <cstdio>

#include "platform/Exception.h"

TClassRegistry* ClassRegistry = nullptr;

std::unique_ptr<TStreamableObject> TRegistryEntry::CreateCopy(const TStreamableObject& source) const {
    std::unique_ptr<TStreamableObject> copy = Create();
    source.CopyTo(*copy);
    return copy;
}

bool TClassRegistry::GetPosition(int32_t code, int32_t& position) const {
    int32_t low = 0;
    int32_t high = Count() - 1;
    while (low <= high) {
        const int32_t middle = (low + high) / 2;
        const int32_t here = Entries[static_cast<size_t>(middle)]->Code;
        if (here == code) {
            position = middle;
            return true;
        }
        if (here < code)
            high = middle - 1;
        else
            low = middle + 1;
    }
    position = low;
    return false;
}

const TRegistryEntry* TClassRegistry::GetEntryForID(int32_t code, bool raiseIfMissing) const {
    int32_t position;
    if (GetPosition(code, position)) return Entries[static_cast<size_t>(position)].get();
    if (raiseIfMissing) RaiseClassNotFound(code);
    return nullptr;
}

const TRegistryEntry& TClassRegistry::GetClassForID(int32_t code) const { return *GetEntryForID(code, true); }

void TClassRegistry::RegisterEntry(std::unique_ptr<TRegistryEntry> entry) {
    if (const TRegistryEntry* old = GetEntryForID(entry->Code, false)) {
        const std::string line = "Class ID " + std::to_string(entry->Code) + " used by " + old->ClassName;
        if (WriteLine) {
            WriteLine(line);
        } else {
            // Without a standard output the write fails, and that is the input/output error.
            errno = 0;
            if (std::fputs((line + "\n").c_str(), stdout) == EOF || std::fflush(stdout) == EOF)
                RaiseInOutError(errno ? errno : EIO);
        }
    }
    int32_t position;
    GetPosition(entry->Code, position);
    Entries.insert(Entries.begin() + position, std::move(entry));
}
