// The date search: four bytes make the date (day, month, year), the rest is the pattern.
// Any pattern on any date, existing or not, answers without a fault.
#include "FuzzSupport.h"

#include "datetime/Datum.h"
#include "platform/Exception.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    if (size < 4) return 0;
    int16_t year;
    std::memcpy(&year, data + 2, 2);
    const TDatum date(static_cast<int8_t>(data[0]), static_cast<int8_t>(data[1]), year);
    const std::string pattern(reinterpret_cast<const char*>(data + 4), size - 4);
    try {
        date.DatumsSuche(pattern);
    } catch (const Exception&) {
        // A number piece too large for an integer is the conversion error; that is an answer.
    }
    return 0;
}
