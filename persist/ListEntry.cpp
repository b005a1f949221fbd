#include "persist/ListEntry.h"

#include "persist/ObjectStream.h"

void TListEntry::GetDescription(int, std::string&) const {}
const QImage* TListEntry::GetBitmap(int) const { return nullptr; }

void TSimpleListEntry::Store(TObjectStream& stream) const {
    TID::Store(stream);
    stream.WriteString(Name);
}
void TSimpleListEntry::Load(TObjectStream& stream) {
    TID::Load(stream);
    stream.ReadString(Name);
}
void TSimpleListEntry::CopyTo(TStreamableObject& dest) const {
    TSimpleListEntry& target = CheckedCast<TSimpleListEntry>(dest);
    TID::CopyTo(target);
    target.Name = Name;
}
void TSimpleListEntry::GetDescription(int, std::string& text) const { text = Name; }
