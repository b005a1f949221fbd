// The date texts that follow the user's locale, set here through Qt's default locale.
#include <QLocale>

#include "DateTimeTestSupport.h"
#include "platform/Exception.h"

namespace {
TDatum D(int tag, int monat, int jahr) {
    return TDatum(static_cast<int8_t>(tag), static_cast<int8_t>(monat), static_cast<int16_t>(jahr));
}
}  // namespace

TEST(Datum, DatabaseKeysByStyle) {
    EXPECT_EQ(D(5, 3, 1998).GetDateForDB(), "#3/5/1998#");
    EXPECT_EQ(D(25, 12, 2001).GetDateForDB(), "#12/25/2001#");
    struct StyleScope {
        ~StyleScope() {
            DBDateStyle = 0;
            QLocale::setDefault(QLocale::system());
        }
    } restore;
    DBDateStyle = 7;  // any other style gives the query form of style 0
    EXPECT_EQ(D(25, 12, 2001).GetDateForDB(), "#12/25/2001#");
    DBDateStyle = 1;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::string german = D(25, 12, 2001).GetDateForDB();
    EXPECT_NE(german.find("25.12."), std::string::npos) << german;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const std::string american = D(25, 12, 2001).GetDateForDB();
    EXPECT_EQ(american.rfind("12/25/", 0), 0u) << american;
    EXPECT_THROW(TDatum().GetDateForDB(), EConvertError);
}
