/*
 * Compares NumberToWords with German number words written out in full. The numbers below one
 * hundred come from one long text whose word position is the number. A table covers larger
 * numbers, signs and the 32-bit limits, and the last test checks the encoding byte by byte.
 */
#include <climits>
#include <sstream>

#include "DateTimeTestSupport.h"
#include "datetime/NumberWords.h"

namespace {
// Written out by hand, ten to a line.
const char* const ZeroToNinetyNine =
    "Null eins zwei drei vier fünf sechs sieben acht neun "
    "zehn elf zwölf dreizehn vierzehn fünfzehn sechzehn siebzehn achtzehn neunzehn "
    "zwanzig einundzwanzig zweiundzwanzig dreiundzwanzig vierundzwanzig fünfundzwanzig sechsundzwanzig "
    "siebenundzwanzig achtundzwanzig neunundzwanzig "
    "dreißig einunddreißig zweiunddreißig dreiunddreißig vierunddreißig fünfunddreißig sechsunddreißig "
    "siebenunddreißig achtunddreißig neununddreißig "
    "vierzig einundvierzig zweiundvierzig dreiundvierzig vierundvierzig fünfundvierzig sechsundvierzig "
    "siebenundvierzig achtundvierzig neunundvierzig "
    "fünfzig einundfünfzig zweiundfünfzig dreiundfünfzig vierundfünfzig fünfundfünfzig sechsundfünfzig "
    "siebenundfünfzig achtundfünfzig neunundfünfzig "
    "sechzig einundsechzig zweiundsechzig dreiundsechzig vierundsechzig fünfundsechzig sechsundsechzig "
    "siebenundsechzig achtundsechzig neunundsechzig "
    "siebzig einundsiebzig zweiundsiebzig dreiundsiebzig vierundsiebzig fünfundsiebzig sechsundsiebzig "
    "siebenundsiebzig achtundsiebzig neunundsiebzig "
    "achtzig einundachtzig zweiundachtzig dreiundachtzig vierundachtzig fünfundachtzig sechsundachtzig "
    "siebenundachtzig achtundachtzig neunundachtzig "
    "neunzig einundneunzig zweiundneunzig dreiundneunzig vierundneunzig fünfundneunzig sechsundneunzig "
    "siebenundneunzig achtundneunzig neunundneunzig";
}  // namespace

TEST(NumberToWords, EveryNumberFromZeroToNinetyNine) {
    // The stream splits at blanks. Each literal above must end in one, except the last, or two
    // words would merge where the lines are joined and all later numbers would shift.
    std::istringstream words(ZeroToNinetyNine);
    std::string expected;
    int32_t n = 0;
    for (; words >> expected; ++n) EXPECT_EQ(NumberToWords(n), Cp(expected.c_str())) << n;
    // Catches a word that was lost or merged in the list.
    EXPECT_EQ(n, 100);
}

TEST(NumberToWords, HundredsThousandsMillionsAndSigns) {
    const std::pair<int32_t, const char*> cases[] = {
        {100, "einhundert"},
        {101, "einhunderteins"},
        {111, "einhundertelf"},
        {1800, "eintausendachthundert"},
        {1900, "eintausendneunhundert"},
        {1998, "eintausendneunhundertachtundneunzig"},
        {1999, "eintausendneunhundertneunundneunzig"},
        {2000, "zweitausend"},
        {2001, "zweitausendeins"},
        {2099, "zweitausendneunundneunzig"},
        {21000, "einundzwanzigtausend"},
        {1000000, "eine Million"},
        {1000001, "eine Millioneins"},
        {2500000, "zwei Millionen fünfhunderttausend"},
        {21000000, "einundzwanzig Millionen "},
        {-5, "fünf"},
        {-1, "eins"},
        {INT_MAX,
         "zweitausendeinhundertsiebenundvierzig Millionen "
         "vierhundertdreiundachtzigtausendsechshundertsiebenundvierzig"},
        // Its magnitude does not fit 32 bits; it gets its words all the same.
        {INT_MIN,
         "zweitausendeinhundertsiebenundvierzig Millionen "
         "vierhundertdreiundachtzigtausendsechshundertachtundvierzig"},
    };
    // The sign is dropped, so -5 reads like 5. "Millionen" brings a blank after it even when
    // nothing follows, while "Million" has none, hence "eine Millioneins". The magnitude of
    // INT_MIN is 2147483648, one more than INT_MAX, so the two texts differ in their last unit.
    for (const auto& [n, words] : cases) EXPECT_EQ(NumberToWords(n), Cp(words)) << n;
}

TEST(NumberToWords, UmlautsAndSharpSAreSingleCp1252Bytes) {
    // The expected bytes are written as escapes and do not pass through Cp. A hex escape runs on
    // while hex digits follow; here the letters l, n and i end it.
    EXPECT_EQ(NumberToWords(12), "zw\xF6lf");
    EXPECT_EQ(NumberToWords(5), "f\xFCnf");
    EXPECT_EQ(NumberToWords(30), "drei\xDFig");
}
