#include "persist/ID.h"

#include "persist/Compare.h"
#include "persist/ObjectStream.h"

#include <limits>

TID& IDOf(TStreamableObject& object) {
    TID* id = object.AsID();
    if (!id) RaiseInvalidCast();
    return *id;
}

const TID& IDOf(const TStreamableObject& object) {
    const TID* id = object.AsID();
    if (!id) RaiseInvalidCast();
    return *id;
}

void TID::Store(TObjectStream& stream) const { stream.WriteInteger(ID); }
void TID::Load(TObjectStream& stream) { ID = stream.ReadInteger(); }
void TID::CopyTo(TStreamableObject& dest) const { CheckedCast<TID>(dest).ID = ID; }
int TID::Compare(const TCompareableObject& other) const { return CompareIntegers(ID, IDOf(other).ID); }

const TCompareableObject& TIDList::Checked(TStreamableObject& object) const { return IDOf(object); }

int32_t TIDList::NextID() {
    // Past the largest identifier there is none left: handing out a negative or repeated one
    // would break every lookup by identifier.
    if (LastID == std::numeric_limits<int32_t>::max()) throw EListError(IdentifiersExhaustedText);
    return ++LastID;
}

const TCompareableObject& TIDList::Admit(TStreamableObject& object) {
    TID& id = IDOf(object);
    if (id.ID == -1) id.ID = NextID();
    return id;
}

void TIDList::Add(std::unique_ptr<TStreamableObject> object) {
    if (IDOf(*object).ID == -1)
        AddWithNewID(std::move(object));
    else
        TSortedObjectList::Add(std::move(object));
}

void TIDList::AddWithNewID(std::unique_ptr<TStreamableObject> object) {
    TID& id = IDOf(*object);
    id.ID = NextID();
    TSortedObjectList::Add(std::move(object));
}

int32_t TIDList::IndexOfID(int32_t id) {
    const TID key(id);
    int32_t position;
    return Search(key, position) ? position : -1;
}

TStreamableObject* TIDList::GetByID(int32_t id) {
    const int32_t index = IndexOfID(id);
    return index >= 0 ? At(index) : nullptr;
}

void TIDList::FreeByID(int32_t id) {
    const int32_t index = IndexOfID(id);
    if (index >= 0) AtFree(index);
}

void TIDList::Store(TObjectStream& stream) const {
    TObjectList::Store(stream);
    stream.WriteInteger(LastID);
}

void TIDList::Load(TObjectStream& stream) {
    TObjectList::Load(stream);
    LastID = stream.ReadInteger();
}

void TIDList::CopyTo(TStreamableObject& dest) const {
    TIDList& target = CheckedCast<TIDList>(dest);
    TObjectList::CopyTo(target);
    target.LastID = LastID;
}
