#include "persist/Persist.h"

#include "persist/BitmappedListEntry.h"
#include "persist/ClassRegistry.h"
#include "persist/ID.h"
#include "persist/Text.h"

#include <memory>

namespace {
std::unique_ptr<TClassRegistry> RegistryOwner;
}

void PersistInitialize() {
    if (ClassRegistry) return;
    RegistryOwner = std::make_unique<TClassRegistry>();
    ClassRegistry = RegistryOwner.get();
    ClassRegistry->RegisterObjectClass<TObjectList>();
    ClassRegistry->RegisterObjectClass<TID>();
    ClassRegistry->RegisterObjectClass<TIDList>();
    ClassRegistry->RegisterObjectClass<TText>();
    ClassRegistry->RegisterObjectClass<TSimpleListEntry>();
    ClassRegistry->RegisterObjectClass<TBitmappedListEntry>();
}

void PersistFinalize() {
    ClassRegistry = nullptr;
    RegistryOwner.reset();
}
