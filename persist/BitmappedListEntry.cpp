#include "persist/BitmappedListEntry.h"

#include "persist/ObjectStream.h"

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
