#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>

#include "PersistFixture.h"
#include "persist/BitmappedListEntry.h"
#include "persist/Reference.h"
#include "persist/Text.h"
#include "platform/Cp1252.h"
#include "ui/ImageLists.h"
#include "ui/ReferenceWidgets.h"

TEST(TextTest, OrderIsCaseBlindAndFoldsUmlauts) {
    std::vector<std::string> texts = {"Zebra", Cp("ähnlich"), "Affe", "abc"};
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return TText(a).Compare(TText(b)) < 0; });
    EXPECT_EQ(texts, (std::vector<std::string>{"abc", Cp("ähnlich"), "Affe", "Zebra"}));

    struct Case {
        std::string a, b;
        int expected;
    };
    const Case cases[] = {
        {Cp("Straße"), "STRASZE", 0}, {"ABC", "abc", 0}, {"ab", "abc", -1},      {Cp("Ärger"), "Aerger", 1},
        {Cp("Ärger"), "Affe", -1},    {Cp("é"), "z", 1}, {Cp("É"), Cp("é"), -1}, {"", "", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(TText(c.a).Compare(TText(c.b)), c.expected) << c.a << " vs " << c.b;

    // The one-pass key the list rows are sorted by is CompareKey's, appended.
    for (const std::string& text :
         {std::string(), Cp("Straße"), Cp("äöüÄÖÜß"), Cp("Ärger über Öl"), Cp("é É ÿ"), std::string("a\0z", 3)}) {
        std::string key = "(";
        AppendCompareKey(key, text);
        EXPECT_EQ(key, "(" + CompareKey(text)) << text;
    }
}

TEST(TextTest, EditsReplaceLeftToRightWithoutOverlap) {
    struct Case {
        std::string text, search, replacement, expected;
    };
    const Case cases[] = {
        {"aaaa", "aa", "a", "aa"},
        {"abc", "", "x", "abc"},
        {"a-b-c", "-", "--", "a--b--c"},
        {"", "a", "b", ""},
    };
    for (const Case& c : cases) {
        TText t(c.text);
        t.ReplaceAll(c.search, c.replacement);
        EXPECT_EQ(t.Text, c.expected);
    }
    TText comma("1,5,2");
    comma.CommaToPoint();
    EXPECT_EQ(comma.Text, "1.5.2");
    TText key(Cp("Größe äöü ÄÖÜ ß é"));
    key.MakeCompareKey();
    EXPECT_EQ(key.Text, Cp("GROEZSZE AEZOEZUEZ AEZOEZUEZ SZ é"));
}

namespace {
std::unique_ptr<TSimpleListEntry> Named(int32_t id, const char* name) {
    auto e = std::make_unique<TSimpleListEntry>();
    e->ID = id;
    e->Name = name;
    return e;
}

QStringList Rows(const QListWidget& box) {
    QStringList rows;
    for (int i = 0; i < box.count(); ++i) rows << box.item(i)->text();
    return rows;
}
}  // namespace

class ReferenceTest : public PersistTest {
protected:
    void SetUp() override {
        PersistTest::SetUp();
        entries.Add(Named(0, "b"));
        entries.Add(Named(1, "A"));
        entries.Add(Named(2, "c"));
        references.ReCreateFromList(entries);
    }
    TIDList entries;
    TReferenceList references;
};

TEST_F(ReferenceTest, FillsInTextOrderAndMapsRowsBackToEntries) {
    QListWidget box;
    FillListBox(references, &box);
    EXPECT_EQ(Rows(box), (QStringList{"A", "b", "c"}));
    EXPECT_EQ(box.currentRow(), -1);
    EXPECT_EQ(references.ObjectAt(0), entries.GetByID(1));
    EXPECT_EQ(references.IndexOfID(2), 2);
    EXPECT_EQ(references.IndexOfID(42), -1);
    EXPECT_THROW(references.ObjectAt(3), EListError);
}

// Entries whose texts compare equal (case and umlauts folded) keep one order: the later entry of
// the list first, as adding the references one by one to the sorted list places them.
TEST_F(PersistTest, ReferencesWithEqualTextsComeLaterFirst) {
    TIDList list;
    const std::pair<int32_t, const char*> entries[] = {
        {10, "same"}, {11, "x"}, {12, "Same"}, {13, "same"}, {14, "\xC3\xA4rger"}, {15, "Aerger"},
    };
    for (const auto& [id, name] : entries) list.Add(Named(id, Cp(name).c_str()));
    TReferenceList references(list);
    TReferenceList oneByOne;
    for (int32_t i = 0; i < list.Count(); ++i)
        oneByOne.Add(std::make_unique<TObjectReference>(list.AtAs<TListEntry>(i), 0));

    std::vector<int32_t> ids, idsOneByOne;
    for (int32_t i = 0; i < references.Count(); ++i) ids.push_back(references.AtAs<TObjectReference>(i)->ID);
    for (int32_t i = 0; i < oneByOne.Count(); ++i) idsOneByOne.push_back(oneByOne.AtAs<TObjectReference>(i)->ID);
    EXPECT_EQ(ids, (std::vector<int32_t>{15, 14, 13, 12, 10, 11}));
    EXPECT_EQ(ids, idsOneByOne);
}

TEST_F(ReferenceTest, RefillKeepsTheSelectedRowNumberNotTheEntry) {
    QListWidget box;
    FillListBox(references, &box);
    box.setCurrentRow(2);
    entries.FreeByID(2);
    entries.Add(Named(-1, "0first"));
    references.ReCreateFromList(entries);
    FillListBox(references, &box);
    EXPECT_EQ(Rows(box), (QStringList{"0first", "A", "b"}));
    EXPECT_EQ(box.currentRow(), 2);
    EXPECT_EQ(references.ObjectAt(box.currentRow())->ID, 0) << "row 3 is now b";

    entries.FreeByID(0);
    references.ReCreateFromList(entries);
    FillListBox(references, &box);
    EXPECT_EQ(box.currentRow(), -1) << "fewer rows than the remembered one: none selected";
    EXPECT_TRUE(box.selectedItems().isEmpty());
}

TEST_F(PersistTest, BitmappedEntryStoresNamesAndLoadsPictures) {
    QTemporaryDir dir;
    const QString file = dir.filePath("pic.png");
    QImage picture(32, 32, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));

    TBitmappedListEntry entry;
    entry.ID = 3;
    entry.Name = "n";
    entry.BitmapFile = ToCp1252(file);
    TObjectStream writer;
    writer.WriteObject(entry);
    std::vector<uint8_t> expected = Bytes({202, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 'n', 100, 0, 0, 0, 0, 0, 0, 0});
    const auto fileBytes = Bytes({static_cast<int>(entry.BitmapFile.size()), 0, 0, 0});
    expected.insert(expected.end(), fileBytes.begin(), fileBytes.end());
    expected.insert(expected.end(), entry.BitmapFile.begin(), entry.BitmapFile.end());
    EXPECT_EQ(Written(writer), expected);

    auto reader = ReadStream(Written(writer));
    auto loaded = reader.ReadObjectAs<TBitmappedListEntry>();
    EXPECT_EQ(BitmapOf(*loaded).size(), QSize(32, 32));
    EXPECT_EQ(SmallBitmapOf(*loaded).size(), QSize(16, 16));
    EXPECT_EQ(SmallBitmapOf(*loaded).pixelColor(8, 8), QColor(Qt::red));

    QListWidget view;
    QListWidgetItem* item = AddToListView(*loaded, &view);
    EXPECT_EQ(item->data(ImageIndexRole).toInt(), 0);
    EXPECT_EQ(LargeImagesOf(&view).At(0).size(), QSize(32, 32));
    QTreeWidget tree;
    QTreeWidgetItem* node = AddToTreeView(*loaded, &tree, nullptr);
    EXPECT_EQ(node->text(0), "n");
    EXPECT_EQ(ImagesOf(&tree).Count(), 1);
}

TEST_F(PersistTest, BitmappedEntryPictureErrors) {
    TBitmappedListEntry missing;
    missing.BitmapFile = "/nonexistent/picture.bmp";
    EXPECT_NO_THROW(missing.LoadBitmap());
    EXPECT_TRUE(BitmapOf(missing).isNull());

    QTemporaryDir dir;
    const QString junk = dir.filePath("junk.bmp");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    TBitmappedListEntry broken;
    broken.BitmapFile = ToCp1252(junk);
    EXPECT_THROW(broken.LoadBitmap(), EInvalidGraphic);
    TBitmappedListEntry noResource;
    noResource.BitmapResource = "NOSUCH";
    EXPECT_THROW(noResource.LoadBitmap(), EInvalidGraphic);
}
