#include "datetime/Zeit.h"

#include <cmath>

#include "datetime/Calendar.h"
#include "persist/ObjectStream.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/IntConversion.h"

namespace {
std::string TwoDigits(int32_t value) {
    std::string text(value < 10 ? "0" : "");
    text += std::to_string(value);
    return text;
}

// Brings value into 0 to limit - 1 and returns how many times limit was added (negative)
// or taken away (positive).
int32_t Wrap(int32_t& value, int32_t limit) {
    int32_t carry = 0;
    while (value < 0) {
        value += limit;
        --carry;
    }
    while (value > limit - 1) {
        value -= limit;
        ++carry;
    }
    return carry;
}
}  // namespace

void TZeit::Store(TObjectStream& stream) const {
    stream.WriteByte(static_cast<uint8_t>(Stunde));
    stream.WriteByte(static_cast<uint8_t>(Minute));
    stream.WriteByte(static_cast<uint8_t>(Sekunde));
}

void TZeit::Load(TObjectStream& stream) {
    const auto stunde = static_cast<int8_t>(stream.ReadByte());
    const auto minute = static_cast<int8_t>(stream.ReadByte());
    const auto sekunde = static_cast<int8_t>(stream.ReadByte());
    SetTime(stunde, minute, sekunde);
}

void TZeit::CopyTo(TStreamableObject& dest) const { CheckedCast<TZeit>(dest).SetTime(Stunde, Minute, Sekunde); }

int TZeit::Compare(const TCompareableObject& other) const {
    const TZeit& time = CheckedCast<TZeit>(other);
    if (Stunde != time.Stunde) return Stunde < time.Stunde ? -1 : 1;
    if (Minute != time.Minute) return Minute < time.Minute ? -1 : 1;
    if (Sekunde != time.Sekunde) return Sekunde < time.Sekunde ? -1 : 1;
    return 0;
}

void TZeit::SetTime(int8_t stunde, int8_t minute, int8_t sekunde) {
    Stunde = stunde;
    Minute = minute;
    Sekunde = sekunde;
}

void TZeit::SetToZeroTime() { SetTime(0, 0, 0); }
bool TZeit::IsZeroTime() const { return Stunde == 0 && Minute == 0 && Sekunde == 0; }

bool TZeit::TimeExists() const {
    return Stunde >= 0 && Stunde <= 23 && Minute >= 0 && Minute <= 59 && Sekunde >= 0 && Sekunde <= 59;
}

void TZeit::GetCurrTime() { SetTDateTime(Now()); }

TDateTime TZeit::GetTDateTime() const { return EncodeTime(Stunde, Minute, Sekunde, 0); }

void TZeit::SetTDateTime(TDateTime value) {
    int32_t hour = 0, minute = 0, second = 0, msec = 0;
    DecodeTime(value, hour, minute, second, msec);
    SetTime(static_cast<int8_t>(hour), static_cast<int8_t>(minute), static_cast<int8_t>(second));
}

std::string TZeit::Time2Text(bool withSeconds) const {
    std::string text = TwoDigits(Stunde) + ":" + TwoDigits(Minute);
    if (withSeconds) {
        text += ':';
        text += TwoDigits(Sekunde);
    }
    return text;
}

bool TZeit::Text2Time(const std::string& text) {
    int32_t stunde = 0, minute = 0, sekunde = 0;
    const size_t p = text.find(':');
    if (p == std::string::npos || p == 0) {
        stunde = StrToInt(text);
    } else {
        stunde = StrToInt(text.substr(0, p));
        const std::string rest = text.substr(p + 1);
        const size_t p2 = rest.find(':');
        if (p2 == std::string::npos || p2 == 0) {
            minute = StrToInt(rest);
        } else {
            minute = StrToInt(rest.substr(0, p2));
            sekunde = StrToInt(rest.substr(p2 + 1));
        }
    }
    // Numbers beyond the 8-bit fields keep to the fields' limits, which no valid time reaches.
    SetTime(SaturateInt8(stunde), SaturateInt8(minute), SaturateInt8(sekunde));
    if (TimeExists()) return true;
    SetToZeroTime();
    return false;
}

void TZeit::AddSecond(int8_t count) {
    int32_t value = Sekunde + count;
    const int32_t carry = Wrap(value, 60);
    Sekunde = static_cast<int8_t>(value);
    for (int32_t i = 0; i < carry; ++i) AddMinute(1);
    for (int32_t i = 0; i > carry; --i) AddMinute(-1);
}

void TZeit::AddMinute(int8_t count) {
    int32_t value = Minute + count;
    const int32_t carry = Wrap(value, 60);
    Minute = static_cast<int8_t>(value);
    for (int32_t i = 0; i < carry; ++i) AddHour(1);
    for (int32_t i = 0; i > carry; --i) AddHour(-1);
}

void TZeit::AddHour(int8_t count) {
    int32_t value = Stunde + count;
    Wrap(value, 24);
    Stunde = static_cast<int8_t>(value);
}

int32_t TZeit::Difference(const TZeit& other, int32_t unit) const {
    const int32_t dh = Stunde - other.Stunde;
    const int32_t dm = Minute - other.Minute;
    const int32_t ds = Sekunde - other.Sekunde;
    switch (unit) {
    case 0: return dh;
    case 1: return 60 * dh + dm;
    case 2: return 3600 * dh + 60 * dm + ds;
    default: return 0;
    }
}

TDatumUndZeit::TDatumUndZeit() : Datum(std::make_unique<TDatum>()), Zeit(std::make_unique<TZeit>()) {}

void TDatumUndZeit::Store(TObjectStream& stream) const {
    stream.WriteObject(*Datum);
    stream.WriteObject(*Zeit);
}

void TDatumUndZeit::Load(TObjectStream& stream) {
    std::unique_ptr<TDatum> datum = stream.ReadObjectAs<TDatum>();
    std::unique_ptr<TZeit> zeit = stream.ReadObjectAs<TZeit>();
    Datum = std::move(datum);
    Zeit = std::move(zeit);
}

void TDatumUndZeit::CopyTo(TStreamableObject& dest) const {
    TDatumUndZeit& target = CheckedCast<TDatumUndZeit>(dest);
    Datum->CopyTo(*target.Datum);
    Zeit->CopyTo(*target.Zeit);
}

int TDatumUndZeit::Compare(const TCompareableObject& other) const {
    const TDatumUndZeit& value = CheckedCast<TDatumUndZeit>(other);
    const int byDate = Datum->Compare(*value.Datum);
    return byDate != 0 ? byDate : Zeit->Compare(*value.Zeit);
}

void TDatumUndZeit::GetCurrValues() {
    Datum->GetCurrDate();
    Zeit->GetCurrTime();
}

void TDatumUndZeit::SetToZeroValue() {
    Datum->SetToZeroDate();
    Zeit->SetToZeroTime();
}

bool TDatumUndZeit::IsZeroValue() const { return Datum->IsZeroDate() && Zeit->IsZeroTime(); }

std::string TDatumUndZeit::ConvertToText() const {
    if (IsZeroValue()) return "---";
    return Datum->Date2Text() + " " + Zeit->Time2Text(true);
}

std::string TDatumUndZeit::MakeReadable() const {
    return Datum->Date2Text() + " um " + Zeit->Time2Text(false) + " Uhr";
}

std::string TDatumUndZeit::MakeForSort(int32_t mode) const {
    const int32_t ascending = mode == 0 ? 0 : 1;
    const std::string date = MakeSortPart(Datum->Jahr, 3000, ascending) + MakeSortPart(Datum->Monat, 13, ascending) +
                             MakeSortPart(Datum->Tag, 32, ascending);
    const std::string time = MakeSortPart(Zeit->Stunde, 24, ascending) + MakeSortPart(Zeit->Minute, 60, ascending) +
                             MakeSortPart(Zeit->Sekunde, 60, ascending);
    return mode <= 1 ? time + date : date + time;
}

TDateTime TDatumUndZeit::GetTDateTime() const {
    const TDateTime date = Datum->GetTDateTime();  // the date's error comes first
    return ComposeDateTime(date, Zeit->GetTDateTime());
}

void TDatumUndZeit::SetTDateTime(TDateTime value) {
    const double whole = std::trunc(value);
    Datum->SetTDateTime(whole);
    Zeit->SetTDateTime(value - whole);
}
