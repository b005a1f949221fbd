#pragma once
// The pictures of a list view or tree view, by index.
#include <QImage>
#include <vector>

class QListWidget;
class QTreeWidget;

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
