#include "persist/ListEntry.h"

#include <QFileInfo>
#include <QListWidget>
#include <QPainter>
#include <QTreeWidget>

#include "persist/ObjectStream.h"
#include "platform/Cp1252.h"

void TListEntry::GetDescription(int, std::string&) const {}
const QImage* TListEntry::GetBitmap(int) const { return nullptr; }

void TSimpleListEntry::Store(TObjectStream& stream) const {
    TID::Store(stream);
    stream.WriteString(Name);
}
void TSimpleListEntry::Load(TObjectStream& stream) {
    TID::Load(stream);
    Name = stream.ReadString();
}
void TSimpleListEntry::CopyTo(TStreamableObject& dest) const {
    TSimpleListEntry& target = CheckedCast<TSimpleListEntry>(dest);
    TID::CopyTo(target);
    target.Name = Name;
}
void TSimpleListEntry::GetDescription(int, std::string& text) const { text = Name; }

int TImageList::Add(const QImage& image) {
    Images.push_back(image);
    return static_cast<int>(Images.size()) - 1;
}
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

ImageListHolder& HolderOf(QObject* view) {
    for (QObject* child : view->children())
        if (auto* holder = dynamic_cast<ImageListHolder*>(child)) return *holder;
    return *new ImageListHolder(view);
}
}  // namespace

TImageList& LargeImagesOf(QListWidget* listView) { return HolderOf(listView).Large; }
TImageList& SmallImagesOf(QListWidget* listView) { return HolderOf(listView).Small; }
TImageList& ImagesOf(QTreeWidget* treeView) { return HolderOf(treeView).Small; }

TBitmappedListEntry::TBitmappedListEntry() : SmallBitmap(SmallSize, SmallSize, QImage::Format_ARGB32) {
    SmallBitmap.fill(Qt::transparent);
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
    Bitmap = QImage();
    SmallBitmap = QImage(SmallSize, SmallSize, QImage::Format_ARGB32);
    SmallBitmap.fill(Qt::transparent);
    LoadBitmap();
}

void TBitmappedListEntry::CopyTo(TStreamableObject& dest) const {
    TBitmappedListEntry& target = CheckedCast<TBitmappedListEntry>(dest);
    TSimpleListEntry::CopyTo(target);
    target.BitmapResource = BitmapResource;
    target.BitmapFile = BitmapFile;
    target.Bitmap = Bitmap;
    target.SmallBitmap = SmallBitmap;
}

const QImage* TBitmappedListEntry::GetBitmap(int index) const { return index == 0 ? &Bitmap : &SmallBitmap; }

void TBitmappedListEntry::LoadBitmap() {
    const QString file = FromCp1252(BitmapFile);
    if (!BitmapFile.empty() && QFileInfo(file).isFile()) {  // a FIFO or device would block the load
        QImage picture;
        if (!picture.load(file)) throw EInvalidGraphic(Cp("Bitmap ist ungültig"));
        Bitmap = picture;
    } else if (!BitmapResource.empty()) {
        QImage picture;
        if (!picture.load(":/bitmaps/" + FromCp1252(BitmapResource)))
            throw EInvalidGraphic("Ressource " + BitmapResource + " nicht gefunden");
        Bitmap = picture;
    } else {
        return;
    }
    QPainter painter(&SmallBitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(0, 0, SmallSize, SmallSize), Bitmap);
}

QListWidgetItem* TBitmappedListEntry::AddToListView(QListWidget* listView) {
    auto* item = new QListWidgetItem(listView);
    item->setData(EntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    item->setData(ImageIndexRole, LargeImagesOf(listView).Add(Bitmap));
    SmallImagesOf(listView).Add(SmallBitmap);
    UpdateListItem(item);
    return item;
}

void TBitmappedListEntry::UpdateListItem(QListWidgetItem* item) {
    QListWidget* view = item->listWidget();
    const int index = item->data(ImageIndexRole).toInt();
    LargeImagesOf(view).Replace(index, Bitmap);
    SmallImagesOf(view).Replace(index, SmallBitmap);
    item->setIcon(QIcon(QPixmap::fromImage(view->viewMode() == QListView::IconMode ? Bitmap : SmallBitmap)));
}

QTreeWidgetItem* TBitmappedListEntry::AddToTreeView(QTreeWidget* treeView, QTreeWidgetItem* parentNode) {
    auto* node = new QTreeWidgetItem(QStringList{QStringLiteral("Node")});
    if (parentNode)
        parentNode->addChild(node);
    else
        treeView->addTopLevelItem(node);
    node->setData(0, EntryRole, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    node->setData(0, ImageIndexRole, ImagesOf(treeView).Add(SmallBitmap));
    UpdateTreeNode(node);
    return node;
}

void TBitmappedListEntry::UpdateTreeNode(QTreeWidgetItem* node) {
    QTreeWidget* view = node->treeWidget();
    ImagesOf(view).Replace(node->data(0, ImageIndexRole).toInt(), SmallBitmap);
    node->setIcon(0, QIcon(QPixmap::fromImage(SmallBitmap)));
    std::string text;
    GetDescription(0, text);
    node->setText(0, FromCp1252(text));
}
