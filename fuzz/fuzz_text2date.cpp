// A typed date. A text that is not a date raises the conversion error and changes nothing;
// a date that reads and exists reads back the same from its own text.
#include "FuzzSupport.h"

#include "datetime/Datum.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TDatum date(17, 4, 1961);
    try {
        date.Text2Date(text);
    } catch (const Exception&) {
        Require(date.Tag == 17 && date.Monat == 4 && date.Jahr == 1961, "a failed Text2Date changed the date");
        return 0;
    }
    // Texts and words of whatever the typed text gave, existing or not.
    date.Date2Text();
    date.GetLongText();
    date.MakeForSort(0);
    date.GetWeekday();
    if (date.DateExists()) {
        date.ConvertToText();
        TDatum again;
        again.Text2Date(date.Date2Text());
        Require(again.EqualTo(date), "a date does not read back from its own text");
    }
    return 0;
}
