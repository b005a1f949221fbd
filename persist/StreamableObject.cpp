#include "persist/StreamableObject.h"

#include <typeinfo>

#include "persist/ClassRegistry.h"

void TStreamableObject::Store(TObjectStream&) const {}
void TStreamableObject::Load(TObjectStream&) {}
void TStreamableObject::CopyTo(TStreamableObject&) const {}

const char* TStreamableObject::ClassName() const { return typeid(*this).name(); }

std::unique_ptr<TStreamableObject> TStreamableObject::CreateCopy() const {
    return ClassRegistry->GetClassForID(GetRegistrationCode()).CreateCopy(*this);
}
