#include <random>

#include "PersistFixture.h"
#include "persist/ID.h"
#include "persist/ListEntry.h"
#include "persist/Text.h"
#include "platform/Cp1252.h"

namespace {
std::unique_ptr<TSimpleListEntry> Entry(int32_t id, std::string name = "") {
    auto e = std::make_unique<TSimpleListEntry>();
    e->ID = id;
    e->Name = std::move(name);
    return e;
}

std::vector<int32_t> IDs(const TObjectList& list) {
    std::vector<int32_t> ids;
    list.ForEach([&](TStreamableObject& o) { ids.push_back(dynamic_cast<TID&>(o).ID); });
    return ids;
}

std::vector<std::string> Names(const TObjectList& list) {
    std::vector<std::string> names;
    list.ForEach([&](TStreamableObject& o) { names.push_back(dynamic_cast<TSimpleListEntry&>(o).Name); });
    return names;
}

template <class T>
std::unique_ptr<T> RoundTrip(const TStreamableObject& object) {
    TObjectStream writer;
    writer.WriteObject(object);
    auto reader = ReadStream(Written(writer));
    return reader.ReadObjectAs<T>();
}
}  // namespace

TEST_F(PersistTest, SearchFindsTheFirstOfARunAndLeavesTheCursorBelowIt) {
    TIDList list;
    int32_t position = -1;
    EXPECT_FALSE(list.Search(TID(1), position));
    EXPECT_EQ(position, 0);
    for (int32_t id : {1, 2, 3, 5, 5, 5, 8}) list.Add(Entry(id));
    EXPECT_TRUE(list.Search(TID(5), position));
    EXPECT_EQ(position, 3);
    EXPECT_EQ(list.Current, 2);
    EXPECT_FALSE(list.Search(TID(6), position));
    EXPECT_EQ(position, 6);
    EXPECT_FALSE(list.Search(TID(9), position));
    EXPECT_EQ(position, 7);
}

TEST_F(PersistTest, EqualKeysPutTheLatestAddedFirst) {
    TIDList list;
    for (auto name : {"a", "b", "c"}) list.Add(Entry(5, name));
    list.Add(Entry(1, "low"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"low", "c", "b", "a"}));
    // A loaded sorted list is sorted again: equal keys come out reversed.
    auto loaded = RoundTrip<TIDList>(list);
    EXPECT_EQ(Names(*loaded), (std::vector<std::string>{"low", "a", "b", "c"}));
}

TEST_F(PersistTest, LoadingGivesTheOrderOfAddingOneByOne) {
    // Many duplicate keys, in random order: the bulk load must match the one-by-one rule.
    std::mt19937 random(7);
    TObjectList plain;
    TIDList sequential;
    for (int i = 0; i < 3000; ++i) {
        const int32_t id = static_cast<int32_t>(random() % 40);
        plain.Add(Entry(id, std::to_string(i)));
        sequential.Add(Entry(id, std::to_string(i)));
    }
    TObjectStream writer;
    writer.WriteInteger(TIDList::Code);
    plain.Store(writer);
    writer.WriteInteger(-1);
    auto reader = ReadStream(Written(writer));
    auto loaded = reader.ReadObjectAs<TIDList>();
    EXPECT_EQ(Names(*loaded), Names(sequential));
}

TEST_F(PersistTest, IdentifiersAreHandedOutOnceOverTheListsLife) {
    TIDList list;
    for (int i = 0; i < 3; ++i) list.Add(Entry(-1));
    EXPECT_EQ(IDs(list), (std::vector<int32_t>{0, 1, 2}));
    list.FreeByID(2);
    list.Add(Entry(-1));
    EXPECT_EQ(IDs(list), (std::vector<int32_t>{0, 1, 3}));
    auto loaded = RoundTrip<TIDList>(list);
    EXPECT_EQ(loaded->LastID, 3);
    loaded->Add(Entry(-1));
    EXPECT_EQ(IDs(*loaded), (std::vector<int32_t>{0, 1, 3, 4}));
}

TEST_F(PersistTest, GivenIdentifiersAreKeptWithoutAUniquenessTest) {
    TIDList list;
    for (int i = 0; i < 3; ++i) list.Add(Entry(-1));
    list.Add(Entry(5, "given"));
    EXPECT_EQ(list.LastID, 2);
    for (int i = 0; i < 3; ++i) list.Add(Entry(-1, "new"));
    EXPECT_EQ(IDs(list), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5}));
    EXPECT_EQ(list.GetByIDAs<TSimpleListEntry>(5)->Name, "new") << "the later added stands first";
}

TEST_F(PersistTest, MissingIdentifiersChangeNothing) {
    TIDList list;
    list.Add(Entry(1));
    EXPECT_EQ(list.IndexOfID(4), -1);
    EXPECT_EQ(list.GetByID(4), nullptr);
    list.FreeByID(4);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PersistTest, CursorFollowsItsElementThroughInsertAndDelete) {
    TObjectList list;
    for (int i = 0; i < 4; ++i) list.Add(Entry(i));
    list.Current = 2;
    list.AtInsert(1, Entry(9));
    EXPECT_EQ(list.Current, 3);
    list.AtInsert(3, Entry(9));
    EXPECT_EQ(list.Current, 4) << "inserting at the cursor moves it along";
    list.AtDelete(0).reset();
    EXPECT_EQ(list.Current, 3);
    EXPECT_EQ(list.AtAs<TID>(list.Current)->ID, 2);
    EXPECT_EQ(list.Prev(), list.At(2));
    list.DeleteAll();
    EXPECT_EQ(list.Current, -1);
}

TEST_F(PersistTest, IndexErrorsLeaveTheListAsItWas) {
    TObjectList list;
    list.Add(Entry(1));
    const std::string text = Cp("Listenindex außerhalb des zulässigen Bereichs");
    EXPECT_EQ(MessageOf<EListError>([&] { list.At(1); }), text);
    EXPECT_EQ(MessageOf<EListError>([&] { list.AtDelete(-1); }), text);
    EXPECT_EQ(MessageOf<EListError>([&] { list.AtFree(5); }), text);
    EXPECT_EQ(MessageOf<EListError>([&] { list.AtInsert(2, Entry(2)); }), text);
    TID stranger;
    EXPECT_EQ(MessageOf<EListError>([&] { list.Remove(&stranger); }), text);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(PersistTest, SortedListsRefuseElementsOfTheWrongClass) {
    TSortedObjectList sorted;
    EXPECT_THROW(sorted.Add(std::make_unique<TObjectList>()), EInvalidCast);
    TIDList ids;
    EXPECT_THROW(ids.Add(std::make_unique<TText>("x")), EInvalidCast);
    EXPECT_EQ(ids.LastID, -1);
    EXPECT_EQ(ids.Count(), 0);
    TText text;
    EXPECT_THROW(ids.CopyTo(text), EInvalidCast);
}

TEST_F(PersistTest, DeepCopyReplacesTheDestinationsElementsWithNewOnes) {
    TIDList source;
    source.Add(Entry(-1, "one"));
    source.Add(Entry(-1, "two"));
    source.FreeByID(0);
    source.Add(Entry(-1, "three"));
    TIDList dest;
    dest.Add(Entry(-1, "old"));
    source.CopyTo(dest);
    EXPECT_EQ(IDs(dest), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Names(dest), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(dest.LastID, 2);
    EXPECT_NE(dest.At(0), source.At(0));
    source.AtAs<TSimpleListEntry>(0)->Name = "changed";
    EXPECT_EQ(dest.AtAs<TSimpleListEntry>(0)->Name, "two");
}

TEST_F(PersistTest, ForEachOnAnEmptyListCallsNothing) {
    TObjectList list;
    int calls = 0;
    list.ForEach([&](TStreamableObject&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

TEST_F(PersistTest, DeleteMarkedTakesOutWhatDeletingOneByOneFromTheEndWould) {
    // Marks at the ends, in runs and alone, with the cursor inside, on and past a mark.
    const std::vector<std::vector<bool>> markings = {{true, false, true, true, false, true},
                                                     {false, false, false, false, false, false},
                                                     {true, true, true, true, true, true},
                                                     {false, true},
                                                     {}};
    for (const std::vector<bool>& marked : markings) {
        for (int32_t current : {-1, 0, 3, 5}) {
            TObjectList oneByOne, atOnce;
            for (int32_t id = 0; id < 6; ++id) oneByOne.Add(Entry(id)), atOnce.Add(Entry(id));
            oneByOne.Current = atOnce.Current = current;
            std::vector<int32_t> expected;
            for (int32_t i = int32_t(std::min<size_t>(marked.size(), 6)) - 1; i >= 0; --i)
                if (marked[size_t(i)]) expected.push_back(dynamic_cast<TID&>(*oneByOne.AtDelete(i)).ID);
            std::vector<int32_t> taken;
            for (auto& object : atOnce.DeleteMarked(marked)) taken.push_back(dynamic_cast<TID&>(*object).ID);
            EXPECT_EQ(taken, expected);
            EXPECT_EQ(IDs(atOnce), IDs(oneByOne));
            EXPECT_EQ(atOnce.Current, oneByOne.Current);
        }
    }
}
