#pragma once
// The pictures of a list view or tree view, by index, and the rows of pictured entries there.
#include <QImage>
#include <vector>

class QListWidget;
class QListWidgetItem;
class QTreeWidget;
class QTreeWidgetItem;
class TBitmappedListEntry;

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

// An entry's picture and its small one (empty pictures before any was loaded).
const QImage& BitmapOf(const TBitmappedListEntry& entry);
const QImage& SmallBitmapOf(const TBitmappedListEntry& entry);
// The entry's row with its pictures; the item's data is the entry, which must outlive it.
QListWidgetItem* AddToListView(TBitmappedListEntry& entry, QListWidget* listView);
void UpdateListItem(const TBitmappedListEntry& entry, QListWidgetItem* item);
QTreeWidgetItem* AddToTreeView(TBitmappedListEntry& entry, QTreeWidget* treeView, QTreeWidgetItem* parentNode);
void UpdateTreeNode(const TBitmappedListEntry& entry, QTreeWidgetItem* node);
