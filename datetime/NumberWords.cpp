/*
 * Spells integers as German words. NumberToWords handles zero and drops the sign, so -5 reads like
 * 5. Words then takes off millions, thousands and hundreds, calling itself for each of those
 * counts, and spells the rest below 100.
 */
#include "datetime/NumberWords.h"

#include "platform/Cp1252.h"

namespace {
// Built by the steps below for m >= 1; the magnitude of the smallest 32-bit integer needs 64 bits.
std::string Words(int64_t m) {
    static const std::string units[10] = {"",         "ein",   "zwei",   Cp("drei"), "vier",
                                          Cp("fünf"), "sechs", "sieben", "acht",     "neun"};
    static const std::string tens[10] = {"",        "zehn",    "zwanzig", Cp("dreißig"), "vierzig", Cp("fünfzig"),
                                         "sechzig", "siebzig", "achtzig", "neunzig"};
    std::string t;
    if (m / 1000000 > 0) {
        t += Words(m / 1000000);
        t += m >= 2000000 ? " Millionen " : "e Million";
        m %= 1000000;
    }
    if (m / 1000 > 0) {
        t += Words(m / 1000) + "tausend";
        m %= 1000;
    }
    if (m / 100 > 0) {
        t += Words(m / 100) + "hundert";
        m %= 100;
    }
    // German puts the unit first: 98 becomes "acht", "und", and m = 90 adds "neunzig" below. 13
    // gives "drei" and "zehn" without "und". The cases listed are irregular and set m to 0, so
    // nothing more is added.
    if (m % 10 > 0 && m > 10) {
        switch (m) {
        case 11:
            t += "elf";
            m = 0;
            break;
        case 12:
            t += Cp("zwölf");
            m = 0;
            break;
        case 16:
            t += "sechzehn";
            m = 0;
            break;
        case 17:
            t += "siebzehn";
            m = 0;
            break;
        default:
            t += Words(m % 10);
            if (m / 10 > 1) t += "und";
            m = (m / 10) * 10;
        }
    }
    if (m % 10 == 0 && m != 0) {
        t += tens[m / 10];
        m = 0;
    }
    if (m >= 1 && m <= 9) t += units[m];
    return t;
}
}  // namespace

std::string NumberToWords(int32_t number) {
    const int64_t n = number < 0 ? -static_cast<int64_t>(number) : number;
    if (n == 0) return "Null";
    std::string text = Words(n);
    // A final one standing alone is "eins": 101 gets the s, while 11 and 21 do not.
    if (n % 10 == 1 && (n / 10) % 10 == 0) text += "s";
    return text;
}
