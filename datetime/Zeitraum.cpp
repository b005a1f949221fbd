#include "datetime/Zeitraum.h"

#include "persist/ObjectStream.h"
#include "platform/Exception.h"

TZeitraum::TZeitraum() : Von(std::make_unique<TDatum>(1, 1, 1900)), Bis(std::make_unique<TDatum>(31, 12, 2099)) {}

void TZeitraum::Store(TObjectStream& stream) const {
    stream.WriteObject(*Von);
    stream.WriteObject(*Bis);
}

void TZeitraum::Load(TObjectStream& stream) {
    std::unique_ptr<TDatum> von = stream.ReadObjectAs<TDatum>();
    std::unique_ptr<TDatum> bis = stream.ReadObjectAs<TDatum>();
    Von = std::move(von);
    Bis = std::move(bis);
}

void TZeitraum::CopyTo(TStreamableObject& dest) const {
    TZeitraum& target = CheckedCast<TZeitraum>(dest);
    Von->CopyTo(*target.Von);
    Bis->CopyTo(*target.Bis);
}

bool TZeitraum::ContainsDate(const TCompareableObject& date) const {
    if (Von->Compare(date) == 1) return false;
    return Bis->Compare(date) >= 0;
}

std::string TZeitraum::MakeText() const { return Von->Date2Text() + "-" + Bis->Date2Text(); }

void TZeitraum::SetToZeroValues() {
    Von->SetToZeroDate();
    Bis->SetToZeroDate();
}
