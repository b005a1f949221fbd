#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/LocalTime.h"

namespace {
std::optional<TDateTime>& Override() {
    static std::optional<TDateTime> fixed;
    return fixed;
}

TDateTime SystemNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    ToLocalTime(seconds, local);
    const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (tm_sec 60) is shown as the last second of its minute.
    const int sec = local.tm_sec > 59 ? 59 : local.tm_sec;
    return ComposeDateTime(date, EncodeTime(local.tm_hour, local.tm_min, sec, static_cast<int32_t>(ms)));
}
}  // namespace

TDateTime Now() { return Override() ? *Override() : SystemNow(); }

TDateTime CurrentDate() { return std::trunc(Now()); }

void SetClockOverride(std::optional<TDateTime> fixed) { Override() = fixed; }

ScopedClockOverride::ScopedClockOverride(TDateTime fixed) : Previous(Override()) { Override() = fixed; }
ScopedClockOverride::~ScopedClockOverride() { Override() = Previous; }
