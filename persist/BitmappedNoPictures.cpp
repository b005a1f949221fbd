// The build without Qt keeps the entries' names, so their records read and write as anywhere,
// but has no pictures and no views to show them in.
#include "persist/BitmappedListEntry.h"

struct TBitmappedListEntry::TPictures {};

TBitmappedListEntry::TBitmappedListEntry() = default;
TBitmappedListEntry::~TBitmappedListEntry() = default;

void TBitmappedListEntry::ResetPictures() {}
void TBitmappedListEntry::CopyPicturesTo(TBitmappedListEntry&) const {}
const QImage* TBitmappedListEntry::GetBitmap(int) const { return nullptr; }
void TBitmappedListEntry::LoadBitmap() {}
