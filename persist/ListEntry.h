#pragma once
// Persistent entries that can show themselves in lists.
#include <QImage>
#include <string>
#include <vector>

#include "persist/ID.h"

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;

class TListEntry : public TID {
public:
    // index 0: the text to show; 1: the text to sort by. The base changes nothing.
    virtual void GetDescription(int index, std::string& text) const;
    // index 0: the full-size picture; any other: the small one. The base has none.
    virtual const QImage* GetBitmap(int index) const;
    const char* ClassName() const override { return "TListEntry"; }
};

class TSimpleListEntry : public TListEntry {
public:
    static constexpr int32_t Code = 154;

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TSimpleListEntry"; }
    void GetDescription(int index, std::string& text) const override;

    std::string Name;
};

// The pictures of a list view or tree view, by index.
class TImageList {
public:
    int Add(const QImage& image);
    void Replace(int index, const QImage& image);
    int Count() const { return static_cast<int>(Images.size()); }
    const QImage& At(int index) const { return Images.at(static_cast<size_t>(index)); }

private:
    std::vector<QImage> Images;
};

// The image lists that belong to a list view (large and small) or a tree view (small only).
TImageList& LargeImagesOf(QListWidget* listView);
TImageList& SmallImagesOf(QListWidget* listView);
TImageList& ImagesOf(QTreeWidget* treeView);
// The role under which an item keeps its image index; the item's data is the entry itself.
constexpr int ImageIndexRole = 0x0100 + 1;  // Qt::UserRole + 1
constexpr int EntryRole = 0x0100 + 2;

class TBitmappedListEntry : public TSimpleListEntry {
public:
    static constexpr int32_t Code = 202;
    static constexpr int SmallSize = 16;

    TBitmappedListEntry();

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TBitmappedListEntry"; }
    const QImage* GetBitmap(int index) const override;

    // From BitmapFile when that file exists, else from the program's resource
    // ":/bitmaps/<BitmapResource>"; then the small picture is drawn from it.
    void LoadBitmap();

    QListWidgetItem* AddToListView(QListWidget* listView);
    void UpdateListItem(QListWidgetItem* item);
    QTreeWidgetItem* AddToTreeView(QTreeWidget* treeView, QTreeWidgetItem* parentNode);
    void UpdateTreeNode(QTreeWidgetItem* node);

    std::string BitmapResource;
    std::string BitmapFile;
    QImage Bitmap;
    QImage SmallBitmap;
};
