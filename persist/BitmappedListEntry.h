#pragma once
// A list entry with a picture, from a file or from the program's resources. The record holds
// only the two names; the pictures exist where the build has Qt (BitmappedPictures.cpp).
#include <memory>
#include <string>

#include "persist/ListEntry.h"

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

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
    const QImage& Bitmap() const;
    const QImage& SmallBitmap() const;

    QListWidgetItem* AddToListView(QListWidget* listView);
    void UpdateListItem(QListWidgetItem* item);
    QTreeWidgetItem* AddToTreeView(QTreeWidget* treeView, QTreeWidgetItem* parentNode);
    void UpdateTreeNode(QTreeWidgetItem* node);

    std::string BitmapResource;
    std::string BitmapFile;

private:
    struct TPictures;
    std::unique_ptr<TPictures> Pictures;
    void ResetPictures();
    void CopyPicturesTo(TBitmappedListEntry& target) const;
};
