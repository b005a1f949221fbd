#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "PersistFixture.h"
#include "persist/ClassRegistry.h"
#include "persist/ID.h"
#include "persist/Reference.h"
#include "persist/Text.h"
#include "platform/Cp1252.h"

TEST_F(PersistTest, PrimitivesAreLittleEndianWithTheirWidths) {
    struct Case {
        const char* name;
        std::function<void(TObjectStream&)> write;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"integer", [](auto& s) { s.WriteInteger(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"integer 156", [](auto& s) { s.WriteInteger(156); }, Bytes({0x9C, 0, 0, 0})},
        {"smallint", [](auto& s) { s.WriteSmallInt(-1); }, Bytes({0xFF, 0xFF})},
        {"word", [](auto& s) { s.WriteWord(0xC045); }, Bytes({0x45, 0xC0})},
        {"byte", [](auto& s) { s.WriteByte(200); }, Bytes({200})},
        {"true", [](auto& s) { s.WriteBoolean(true); }, Bytes({1})},
        {"false", [](auto& s) { s.WriteBoolean(false); }, Bytes({0})},
        {"empty string", [](auto& s) { s.WriteString(""); }, Bytes({0, 0, 0, 0})},
        {"umlaut string", [](auto& s) { s.WriteString("\xE4\xDF"); }, Bytes({2, 0, 0, 0, 0xE4, 0xDF})},
        {"object", [](auto& s) { s.WriteObject(TID(5)); }, Bytes({107, 0, 0, 0, 5, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        TObjectStream stream;
        c.write(stream);
        EXPECT_EQ(Written(stream), c.bytes) << c.name;
        EXPECT_EQ(stream.Bytes().size(), 16384u) << c.name << ": the preset size stays";
    }
}

TEST_F(PersistTest, ReadingGivesTheTypeOfTheReadingSide) {
    auto stream = ReadStream(Bytes({0xFF, 0xFF, 0xFF, 0xFF, 2, 2, 0, 0, 0, 0xE4, 0xDF}));
    EXPECT_EQ(stream.ReadWord(), 65535);
    EXPECT_EQ(stream.ReadSmallInt(), -1);
    EXPECT_TRUE(stream.ReadBoolean()) << "every byte but 0 is true";
    EXPECT_EQ(stream.ReadString(), "\xE4\xDF");
}

TEST_F(PersistTest, BadDataEndsTheReadWithTheReadError) {
    const std::vector<uint8_t> cases[] = {
        Bytes({1, 2, 3}),                      // an integer cut short
        Bytes({0xFF, 0xFF, 0xFF, 0xFF}),       // string length -1
        Bytes({0x10, 0, 0, 0, 'a', 'b'}),      // string longer than the data
        Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}),  // a huge length: refused before allocating
    };
    for (const auto& bytes : cases) {
        auto stream = ReadStream(bytes);
        EXPECT_EQ(MessageOf<EReadError>([&] { stream.ReadString(); }), "Stream-Read-Fehler ");
    }
}

TEST_F(PersistTest, HostileElementCountsAreRefusedBeforeAllocation) {
    for (int32_t count : {-1, 0x7FFFFFFF, 3}) {
        TObjectStream writer;
        writer.WriteInteger(TObjectList::Code);
        writer.WriteInteger(count);
        writer.WriteInteger(TID::Code);  // room for only part of one element
        auto stream = ReadStream(Written(writer));
        EXPECT_THROW(stream.ReadObject(), EReadError) << count;
    }
}

TEST_F(PersistTest, UnknownClassCodeFailsWithItsNumber) {
    for (auto [code, text] : {std::pair{999, "Klasse 999 nicht gefunden."}, {-7, "Klasse -7 nicht gefunden."}}) {
        TObjectStream writer;
        writer.WriteInteger(code);
        auto stream = ReadStream(Written(writer));
        EXPECT_EQ(MessageOf<EClassNotFound>([&] { stream.ReadObject(); }), text);
    }
}

TEST_F(PersistTest, UnknownCodeDeepInsideReleasesEverythingBuiltSoFar) {
    // A list of lists whose last element is unknown; AddressSanitizer reports any leak.
    TObjectStream writer;
    writer.WriteInteger(TIDList::Code);
    writer.WriteInteger(2);
    writer.WriteObject(TID(1));
    writer.WriteInteger(TIDList::Code);
    writer.WriteInteger(1);
    writer.WriteInteger(999);
    auto stream = ReadStream(Written(writer));
    EXPECT_THROW(stream.ReadObject(), EClassNotFound);
}

TEST_F(PersistTest, WrongNestedClassIsTheInvalidConversion) {
    TObjectStream writer;
    writer.WriteObject(TText("not a list"));
    auto stream = ReadStream(Written(writer));
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { stream.ReadObjectAs<TIDList>(); }), Cp("Ungültige Typumwandlung"));

    // An identifier list may hold identified objects only.
    TObjectStream list;
    list.WriteInteger(TIDList::Code);
    list.WriteInteger(1);
    list.WriteObject(TText("x"));
    auto listStream = ReadStream(Written(list));
    EXPECT_THROW(listStream.ReadObject(), EInvalidCast);
}

TEST_F(PersistTest, NestingDeeperThanAnyFileEndsTheLoad) {
    TObjectStream writer;
    for (int i = 0; i < 100000; ++i) {
        writer.WriteInteger(TObjectList::Code);
        writer.WriteInteger(1);
    }
    auto stream = ReadStream(Written(writer));
    EXPECT_THROW(stream.ReadObject(), EReadError);

    TObjectStream fine;
    for (int i = 0; i < 10; ++i) {
        fine.WriteInteger(TObjectList::Code);
        fine.WriteInteger(1);
    }
    fine.WriteObject(TID(3));
    auto fineStream = ReadStream(Written(fine));
    EXPECT_NO_THROW(fineStream.ReadObject());
}

TEST_F(PersistTest, ClassesWithoutCodeReadBackAsTheirRegisteredAncestor) {
    TSimpleListEntry entry;
    entry.ID = 4;
    entry.Name = "n";
    TObjectReference reference(&entry, 9);
    TReferenceList references;
    TObjectStream writer;
    writer.WriteObject(reference);
    writer.WriteObject(references);
    EXPECT_EQ(Written(writer), Bytes({107, 0, 0, 0, 4, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0}));
    auto stream = ReadStream(Written(writer));
    auto first = stream.ReadObject();
    auto second = stream.ReadObject();
    const TStreamableObject& firstObject = *first;
    const TStreamableObject& secondObject = *second;
    EXPECT_EQ(typeid(firstObject), typeid(TID));
    EXPECT_EQ(static_cast<TID&>(*first).ID, 4);
    EXPECT_EQ(typeid(secondObject), typeid(TObjectList));
}

TEST_F(PersistFileTest, SaveWritesTheWholeBufferAndLoadReadsTheWholeFile) {
    TObjectStream small;
    small.WriteString("abc");
    small.SaveToFile(Path("small"));
    EXPECT_EQ(Content(Path("small")).size(), 16384u);

    TObjectStream large;
    large.WriteString(std::string(20000, 'x'));
    large.SaveToFile(Path("large"));
    EXPECT_EQ(Content(Path("large")).size(), 20004u) << "exactly as long as the records";

    TObjectStream reader;
    reader.LoadFromFile(Path("large"));
    EXPECT_EQ(reader.Remaining(), 20004u);
    EXPECT_EQ(reader.ReadString(), std::string(20000, 'x'));
    EXPECT_EQ(reader.Remaining(), 0u);
}

// A file is read in pieces: a text longer than a piece, then values that straddle the pieces'
// borders (the text leaves them at an odd offset), come back as written.
TEST_F(PersistFileTest, ValuesAcrossThePiecesOfAFileComeBackWhole) {
    TObjectStream writer;
    writer.WriteString(std::string(TObjectStream::PieceSize + 3, 'y'));
    const int32_t count = 3 * TObjectStream::PieceSize / 4;
    for (int32_t i = 0; i < count; ++i) writer.WriteInteger(i * 7919);
    writer.WriteString("end");
    writer.SaveToFile(Path("pieces"));

    TObjectStream reader;
    reader.LoadFromFile(Path("pieces"));
    EXPECT_EQ(reader.ReadString(), std::string(TObjectStream::PieceSize + 3, 'y'));
    int32_t wrong = 0;
    for (int32_t i = 0; i < count; ++i) wrong += reader.ReadInteger() != i * 7919;
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(reader.ReadString(), "end");
    EXPECT_THROW(reader.ReadInteger(), EReadError);
}

TEST_F(PersistFileTest, MissingFilesGiveTheirErrorsAndChangeNothing) {
    TObjectStream stream(0);
    stream.SetBytes(Bytes({1, 2}));
    const std::string missing = Path("none.zbr");
    EXPECT_EQ(MessageOf<EFOpenError>([&] { stream.LoadFromFile(missing); }),
              Cp("Kann Datei ") + missing + Cp(" nicht öffnen"));
    EXPECT_EQ(stream.Bytes(), Bytes({1, 2}));

    EXPECT_THROW(stream.LoadFromFile(dir.path()), EFOpenError);
    EXPECT_EQ(MessageOf<EFCreateError>([&] { stream.SaveToFile(dir.path()); }),
              "Kann Datei " + dir.path() + " nicht erstellen")
        << "a directory is not replaced";

    const std::string noDir = Path("no/such/dir.zbr");
    EXPECT_EQ(MessageOf<EFCreateError>([&] { stream.SaveToFile(noDir); }), "Kann Datei " + noDir + " nicht erstellen");
}

TEST_F(PersistFileTest, AReplacedFileLeavesNothingBesideItAndAReadOnlyOneStays) {
    const std::string path = Path("keys.zbr");
    TObjectStream stream;
    stream.WriteString("first");
    stream.SaveToFile(path);
    stream.WriteString("second");
    stream.SaveToFile(path);
    EXPECT_EQ(Content(path).substr(0, 9), std::string("\x05\0\0\0first", 9));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    const std::string before = Content(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_read, std::filesystem::perm_options::replace);
    // Whoever may write it anyway (root on POSIX) may also replace it.
    if (!std::ofstream(path, std::ios::app).is_open()) {
        TObjectStream other;
        other.WriteString("other");
        EXPECT_THROW(other.SaveToFile(path), EFCreateError);
        EXPECT_EQ(Content(path), before);
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}
