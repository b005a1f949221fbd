/*
 * Fixes the clock, starts the persistence and date modules before the first test and shuts them
 * down after the last. The test below checks the state this start leaves behind.
 */
#include "DateTimeTestSupport.h"
#include "persist/ClassRegistry.h"
#include "persist/Persist.h"
#include "platform/Clock.h"

namespace {
class DateTimeEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // The clock must be set before DateTimeInitialize, because Today is taken once at start-up
        // and not refreshed later.
        SetClockOverride(EncodeDate(TodayYear, 7, 10) + EncodeTime(9, 15, 30, 0));
        PersistInitialize();
        DateTimeInitialize();
    }
    void TearDown() override {
        // Shuts down in the reverse order of SetUp.
        DateTimeFinalize();
        PersistFinalize();
        SetClockOverride(std::nullopt);
    }
};

// Registered during static initialisation, before the tests run. GoogleTest takes ownership and
// deletes the object.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DateTimeEnvironment);
}  // namespace

TEST(DateModule, StartsWithTodayFromTheClockAndItsFiveClassesRegistered) {
    EXPECT_EQ(Fields(*Today), "10.7.2024");
    EXPECT_TRUE(UseSecondDateOrder);
    EXPECT_EQ(DBDateStyle, 0);
    for (const auto* order : {FirstDateOrder.get(), SecondDateOrder.get()}) {
        EXPECT_EQ(order->Order[0], 0);
        EXPECT_EQ(order->Order[1], 1);
        EXPECT_EQ(order->Order[2], 2);
    }
    const std::pair<int32_t, const char*> classes[] = {
        {102, "TDatum"}, {103, "TDateSortingOrder"}, {104, "TZeitraum"}, {105, "TZeit"}, {106, "TDatumUndZeit"}};
    for (const auto& [code, name] : classes) {
        const TRegistryEntry* entry = ClassRegistry->GetEntryForID(code, false);
        // Stops here on a missing entry, as the next lines dereference the pointer.
        ASSERT_NE(entry, nullptr) << code;
        EXPECT_EQ(entry->ClassName, name);
        EXPECT_EQ(entry->Create()->GetRegistrationCode(), code);
    }
}
