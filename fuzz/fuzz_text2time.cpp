// A typed time. A piece that is not a number raises the conversion error and changes
// nothing; an accepted time exists and reads back the same from its own text.
#include "FuzzSupport.h"

#include "datetime/Zeit.h"
#include "platform/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartLibraries();
    const std::string text(reinterpret_cast<const char*>(data), size);
    TZeit time(13, 14, 15);
    bool accepted = false;
    try {
        accepted = time.Text2Time(text);
    } catch (const Exception&) {
        Require(time.Stunde == 13 && time.Minute == 14 && time.Sekunde == 15, "a failed Text2Time changed the time");
        return 0;
    }
    if (!accepted) {
        Require(time.IsZeroTime(), "a time that does not exist did not give the zero time");
        return 0;
    }
    Require(time.TimeExists(), "Text2Time accepted a time that does not exist");
    TZeit again;
    Require(again.Text2Time(time.Time2Text(true)) && again.Compare(time) == 0,
            "a time does not read back from its own text");
    return 0;
}
