#include <unistd.h>

#include <cstdio>

#include "PersistFixture.h"
#include "persist/ClassRegistry.h"
#include "persist/ID.h"
#include "persist/ListEntry.h"
#include "persist/Text.h"

namespace {
// Stand-ins for the classes the other libraries register, with their codes.
template <int32_t C>
class Coded : public TStreamableObject {
public:
    int32_t GetRegistrationCode() const override { return C; }
    const char* ClassName() const override { return "Coded"; }
};
}  // namespace

TEST_F(PersistTest, RegistryKeepsLargestCodeFirstWhateverTheStartUpOrder) {
    ClassRegistry->RegisterObjectClass<Coded<102>>();
    ClassRegistry->RegisterObjectClass<Coded<103>>();
    ClassRegistry->RegisterObjectClass<Coded<104>>();
    ClassRegistry->RegisterObjectClass<Coded<105>>();
    ClassRegistry->RegisterObjectClass<Coded<106>>();
    ClassRegistry->RegisterObjectClass<Coded<201>>();
    ClassRegistry->RegisterObjectClass<Coded<155>>();
    ClassRegistry->RegisterObjectClass<Coded<156>>();
    std::vector<int32_t> codes;
    for (int32_t i = 0; i < ClassRegistry->Count(); ++i) codes.push_back(ClassRegistry->At(i).Code);
    EXPECT_EQ(codes, (std::vector<int32_t>{202, 201, 156, 155, 154, 108, 107, 106, 105, 104, 103, 102, 101, 100}));
    for (int32_t code : codes) {
        int32_t position = -1;
        EXPECT_TRUE(ClassRegistry->GetPosition(code, position)) << code;
        EXPECT_EQ(ClassRegistry->At(position).Code, code);
    }
    int32_t position = -1;
    EXPECT_FALSE(ClassRegistry->GetPosition(150, position));
    EXPECT_EQ(position, 5) << "where 150 would keep the order";
}

TEST_F(PersistTest, MissingCodeIsNullOrTheError) {
    EXPECT_EQ(ClassRegistry->GetEntryForID(999, false), nullptr);
    EXPECT_EQ(MessageOf<EClassNotFound>([] { ClassRegistry->GetClassForID(999); }), "Klasse 999 nicht gefunden.");
}

TEST_F(PersistTest, DuplicateCodeIsReportedAndRegisteredInFront) {
    std::vector<std::string> lines;
    ClassRegistry->WriteLine = [&](const std::string& line) {
        lines.push_back(line);
        return true;
    };
    ClassRegistry->RegisterObjectClass<Coded<107>>();
    EXPECT_EQ(lines, std::vector<std::string>{"Class ID 107 used by TID"});
    EXPECT_EQ(ClassRegistry->Count(), 7);
}

TEST_F(PersistTest, DuplicateCodeWithoutStandardOutputIsTheInputOutputError) {
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    close(STDOUT_FILENO);
    std::string message;
    try {
        ClassRegistry->RegisterObjectClass<Coded<101>>();
    } catch (const EInOutError& e) {
        message = e.Message;
    }
    std::clearerr(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_EQ(message, "I/O-Fehler " + std::to_string(EBADF));
}

TEST_F(PersistTest, CopyToChecksTheDestinationClass) {
    TID id(7);
    TText text;
    EXPECT_THROW(id.CopyTo(text), EInvalidCast);
    TSimpleListEntry entry;
    entry.Name = "kept";
    id.CopyTo(entry);
    EXPECT_EQ(entry.ID, 7);
    EXPECT_EQ(entry.Name, "kept");
}
