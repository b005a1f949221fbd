#pragma once
// A list entry with a picture, from a file or from the program's resources. The record holds
// only the two names; the pictures and the entry's rows in list and tree views come with the
// widgets (ui/ImageLists.h), so a program without them, such as zabro-file, reads and writes
// the records without pictures.
#include <memory>
#include <string>

#include "persist/ListEntry.h"

class TBitmappedListEntry : public TSimpleListEntry {
public:
    static constexpr int32_t Code = 202;
    static constexpr int SmallSize = 16;

    TBitmappedListEntry();
    ~TBitmappedListEntry() override;

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TBitmappedListEntry"; }
    // Null where the build has no pictures.
    const QImage* GetBitmap(int index) const override;

    // From BitmapFile when that file exists, else from the program's resource
    // ":/bitmaps/<BitmapResource>"; then the small picture is drawn from it.
    void LoadBitmap();

    std::string BitmapResource;
    std::string BitmapFile;

    // The pictures of one entry, made by the factory the widget library installs.
    struct TPictures {
        virtual ~TPictures() = default;
        virtual std::unique_ptr<TPictures> Clone() const = 0;
        virtual const QImage* Get(int index) const = 0;
        virtual void Load(const TBitmappedListEntry& entry) = 0;
    };
    using PicturesFactory = std::unique_ptr<TPictures> (*)();
    static void SetPicturesFactory(PicturesFactory factory);

private:
    std::unique_ptr<TPictures> Pictures;
    void ResetPictures();
    void CopyPicturesTo(TBitmappedListEntry& target) const;
};
