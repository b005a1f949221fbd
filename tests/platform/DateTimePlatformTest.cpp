/*
 * Holds the date encoding against Qt's calendar day by day, and the short date text against the
 * default QLocale, which the second test switches and then resets.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>

#include "platform/Cp1252.h"
#include "platform/DateTimeEncoding.h"
#include "platform/ShortDateFormat.h"

TEST(DateTimeEncoding, AgreesWithQtsCalendarOverFourCenturiesAndBeyond) {
    const QDate epoch(1899, 12, 30);
    // The range has century years that are leap years (1600, 2000, 2400) and others that are not,
    // such as 1700 and 1900.
    for (QDate date(1600, 1, 1); date <= QDate(2400, 12, 31); date = date.addDays(1)) {
        const double number = EncodeDate(date.year(), date.month(), date.day());
        ASSERT_EQ(number, static_cast<double>(epoch.daysTo(date))) << date.toString(Qt::ISODate).toStdString();
        int32_t year = 0, month = 0, day = 0;
        // Noon gives the decoder a fraction to drop: -5 becomes -5.5, and rounding down would land
        // on the day before.
        DecodeDate(ComposeDateTime(number, 0.5), year, month, day);
        ASSERT_EQ(QDate(year, month, day), date);
    }
    for (const QDate& date : {QDate(1, 1, 1), QDate(1582, 10, 15), QDate(9999, 12, 31)})
        EXPECT_EQ(EncodeDate(date.year(), date.month(), date.day()), static_cast<double>(epoch.daysTo(date)));
}

TEST(ShortDateFormat, FollowsTheLocale) {
    // The default locale is shared by the whole program, so the destructor resets it on every way
    // out.
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::system()); }
    } restore;
    const double date = EncodeDate(2001, 12, 25);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = QLocale().toString(QDate(2001, 12, 25), QLocale::ShortFormat);
    EXPECT_EQ(FormatShortDate(date), ToCp1252(german));
    // rfind at position 0 is a prefix test; it leaves open how many digits the year has.
    EXPECT_EQ(FormatShortDate(date).rfind("25.12.", 0), 0u);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(FormatShortDate(date).rfind("12/25/", 0), 0u);
}
