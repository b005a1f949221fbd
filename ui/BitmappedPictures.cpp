// The pictures of TBitmappedListEntry and its place in list and tree views.
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include "persist/BitmappedListEntry.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "ui/ImageLists.h"

// Pictures are appended and never removed, so the returned index stays valid as long as the list:
// the first Add gives 0, the next 1.
int TImageList::Add(const QImage& image) {
    Images.push_back(image);
    return static_cast<int>(Images.size()) - 1;
}
// Checked before the cast, since a negative index would turn into a huge size_t. Only an existing
// slot can be replaced; index == Count() raises too.
void TImageList::Replace(int index, const QImage& image) {
    if (index < 0 || index >= Count()) RaiseListIndexError();
    Images[static_cast<size_t>(index)] = image;
}

namespace {
// The image lists ride along with their view as a child object, so they end with it.
class ImageListHolder : public QObject {
public:
    explicit ImageListHolder(QObject* view) : QObject(view) { setObjectName(Name); }
    static constexpr const char* Name = "zabro-image-lists";
    TImageList Large;
    TImageList Small;
};

// The first request for a view creates its holder, later ones find it among the view's children.
// The holder lives on the heap, so references to its lists hold until the view is destroyed.
ImageListHolder& HolderOf(QObject* view) {
    for (QObject* child : view->children())
        if (auto* holder = dynamic_cast<ImageListHolder*>(child)) return *holder;
    return *new ImageListHolder(view);
}

QImage EmptySmall() {
    QImage image(TBitmappedListEntry::SmallSize, TBitmappedListEntry::SmallSize, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialised pixels, so it must be filled before it is shown
    // or painted on.
    image.fill(Qt::transparent);
    return image;
}
}  // namespace

TImageList& LargeImagesOf(QListWidget* listView) { return HolderOf(listView).Large; }
TImageList& SmallImagesOf(QListWidget* listView) { return HolderOf(listView).Small; }
TImageList& ImagesOf(QTreeWidget* treeView) { return HolderOf(treeView).Small; }

namespace {
struct TQtPictures : TBitmappedListEntry::TPictures {
    QImage Bitmap;
    QImage SmallBitmap = EmptySmall();

    // QImage shares its pixels until one copy is written to, so a clone is cheap and still
    // independent.
    std::unique_ptr<TPictures> Clone() const override { return std::make_unique<TQtPictures>(*this); }
    const QImage* Get(int index) const override { return index == 0 ? &Bitmap : &SmallBitmap; }
    void Load(const TBitmappedListEntry& entry) override;
};

// The file wins over the resource; with neither, both pictures stay as they are.
void TQtPictures::Load(const TBitmappedListEntry& entry) {
    const QString file = FromCp1252(entry.BitmapFile);
    if (!entry.BitmapFile.empty() && QFileInfo(file).isFile()) {  // a FIFO or device would block the load
        // Loaded into a local first, so a failed load throws with the old pictures still in place.
        QImage picture;
        if (!picture.load(file)) throw EInvalidGraphic(Cp("Bitmap ist ungültig"));
        Bitmap = picture;
    } else if (!entry.BitmapResource.empty()) {
        QImage picture;
        if (!picture.load(":/bitmaps/" + FromCp1252(entry.BitmapResource)))
            throw EInvalidGraphic("Ressource " + entry.BitmapResource + " nicht gefunden");
        Bitmap = picture;
    } else {
        return;
    }
    QPainter painter(&SmallBitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture is stretched into the square, whatever its proportions.
    painter.drawImage(QRect(0, 0, TBitmappedListEntry::SmallSize, TBitmappedListEntry::SmallSize), Bitmap);
}

// Linked into every program that shows entries' pictures, since they call the functions below;
// entries made from then on carry pictures.
[[maybe_unused]] const bool PicturesInstalled = [] {
    TBitmappedListEntry::SetPicturesFactory(
        []() -> std::unique_ptr<TBitmappedListEntry::TPictures> { return std::make_unique<TQtPictures>(); });
    return true;
}();

const QImage& PictureOf(const TBitmappedListEntry& entry, int index) {
    // Gives callers a reference to an empty image when the entry has no picture; static, so that
    // it outlives the call.
    static const QImage none;
    const QImage* picture = entry.GetBitmap(index);
    return picture ? *picture : none;
}
}  // namespace

const QImage& BitmapOf(const TBitmappedListEntry& entry) { return PictureOf(entry, 0); }
const QImage& SmallBitmapOf(const TBitmappedListEntry& entry) { return PictureOf(entry, 1); }

QListWidgetItem* AddToListView(TBitmappedListEntry& entry, QListWidget* listView) {
    auto* item = new QListWidgetItem(listView);
    item->setData(EntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(&entry)));
    // One index serves both lists, so each row must add to both: the third row gets 2 in each. It
    // is stored before UpdateListItem, which reads it back.
    item->setData(ImageIndexRole, LargeImagesOf(listView).Add(BitmapOf(entry)));
    SmallImagesOf(listView).Add(SmallBitmapOf(entry));
    UpdateListItem(entry, item);
    return item;
}

// The item must be in a view and carry its image index; a missing one would read as 0 and replace
// the first row's pictures.
void UpdateListItem(const TBitmappedListEntry& entry, QListWidgetItem* item) {
    QListWidget* view = item->listWidget();
    const int index = item->data(ImageIndexRole).toInt();
    LargeImagesOf(view).Replace(index, BitmapOf(entry));
    SmallImagesOf(view).Replace(index, SmallBitmapOf(entry));
    // The view mode counts at the moment of the call.
    const QImage& shown = view->viewMode() == QListView::IconMode ? BitmapOf(entry) : SmallBitmapOf(entry);
    item->setIcon(QIcon(QPixmap::fromImage(shown)));
}

// A given parentNode must already belong to treeView. The node is inserted before UpdateTreeNode
// runs, because treeWidget() is null until then.
QTreeWidgetItem* AddToTreeView(TBitmappedListEntry& entry, QTreeWidget* treeView, QTreeWidgetItem* parentNode) {
    auto* node = new QTreeWidgetItem(QStringList{QStringLiteral("Node")});
    if (parentNode)
        parentNode->addChild(node);
    else
        treeView->addTopLevelItem(node);
    node->setData(0, EntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(&entry)));
    node->setData(0, ImageIndexRole, ImagesOf(treeView).Add(SmallBitmapOf(entry)));
    UpdateTreeNode(entry, node);
    return node;
}

void UpdateTreeNode(const TBitmappedListEntry& entry, QTreeWidgetItem* node) {
    QTreeWidget* view = node->treeWidget();
    ImagesOf(view).Replace(node->data(0, ImageIndexRole).toInt(), SmallBitmapOf(entry));
    node->setIcon(0, QIcon(QPixmap::fromImage(SmallBitmapOf(entry))));
    // The entry's description replaces the placeholder text the node was created with.
    std::string text;
    entry.GetDescription(0, text);
    node->setText(0, FromCp1252(text));
}
