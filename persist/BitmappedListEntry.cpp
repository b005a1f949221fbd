#include "persist/BitmappedListEntry.h"

#include "persist/ObjectStream.h"

namespace {
TBitmappedListEntry::PicturesFactory Factory = nullptr;

std::unique_ptr<TBitmappedListEntry::TPictures> NewPictures() { return Factory ? Factory() : nullptr; }
}  // namespace

void TBitmappedListEntry::SetPicturesFactory(PicturesFactory factory) { Factory = factory; }

TBitmappedListEntry::TBitmappedListEntry() : Pictures(NewPictures()) {}
TBitmappedListEntry::~TBitmappedListEntry() = default;

void TBitmappedListEntry::ResetPictures() { Pictures = NewPictures(); }
void TBitmappedListEntry::CopyPicturesTo(TBitmappedListEntry& target) const {
    target.Pictures = Pictures ? Pictures->Clone() : nullptr;
}
const QImage* TBitmappedListEntry::GetBitmap(int index) const { return Pictures ? Pictures->Get(index) : nullptr; }
void TBitmappedListEntry::LoadBitmap() {
    if (Pictures) Pictures->Load(*this);
}

void TBitmappedListEntry::Store(TObjectStream& stream) const {
    TSimpleListEntry::Store(stream);
    stream.WriteInteger(100);
    stream.WriteString(BitmapResource);
    stream.WriteString(BitmapFile);
}

void TBitmappedListEntry::Load(TObjectStream& stream) {
    TSimpleListEntry::Load(stream);
    stream.ReadInteger();  // record version, not compared
    BitmapResource = stream.ReadString();
    BitmapFile = stream.ReadString();
    ResetPictures();
    LoadBitmap();
}

void TBitmappedListEntry::CopyTo(TStreamableObject& dest) const {
    TBitmappedListEntry& target = CheckedCast<TBitmappedListEntry>(dest);
    TSimpleListEntry::CopyTo(target);
    target.BitmapResource = BitmapResource;
    target.BitmapFile = BitmapFile;
    CopyPicturesTo(target);
}
