/*
 * Checks that date pictures are filled in with the locale's names and that the short date follows
 * the locale's own picture.
 */
#include "platform/ShortDateFormat.h"
#include "platform/win32/DatePicture.h"

#include <gtest/gtest.h>

namespace {

// Wine's default locale is the American one.
TEST(Win32ShortDate, PicturesOfTheLocaleAreFilledIn) {
    const TDateTime christmas = EncodeDate(2001, 12, 25);  // a Tuesday
    const struct {
        const char* picture;
        TDateTime date;
        const char* expected;
    } cases[] = {
        {"dd.MM.yyyy", christmas, "25.12.2001"},
        {"d/M/yy", EncodeDate(1998, 3, 5), "5/3/98"},
        {"yyyy-MM-dd'T'''", christmas, "2001-12-25T'"},
        {"dddd, MMMM d", christmas, "Tuesday, December 25"},
        {"ddd MMM", EncodeDate(1899, 12, 30), "Sat Dec"},
        {"dd.MM.yyyy", EncodeDate(1500, 1, 1), "01.01.1500"},  // before the system's own range
        {"y/gg", EncodeDate(2005, 1, 1), "5/"},
    };
    // A single d, M or y drops the leading zero, so 2005 gives 5; gg adds nothing. Inside quotes,
    // a doubled quote stands for one.
    for (const auto& c : cases) EXPECT_EQ(FormatDatePicture(c.picture, c.date), c.expected) << c.picture;
    EXPECT_EQ(FormatShortDate(christmas), "12/25/2001");
}

}  // namespace
