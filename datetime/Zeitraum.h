#pragma once
// A period of dates, first and last day included.
#include <memory>
#include <string>

#include "datetime/Datum.h"

class TZeitraum : public TStreamableObject {
public:
    static constexpr int32_t Code = 104;

    TZeitraum();  // 1.1.1900 to 31.12.2099

    void Store(TObjectStream& stream) const override;
    // Both objects must read back as dates (else the invalid-conversion error, and the
    // period stays as it was).
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TZeitraum"; }

    // In the active date order; date must be a TDatum (else the invalid-conversion error).
    bool ContainsDate(const TCompareableObject& date) const;
    // "01.01.1900-31.12.2099".
    std::string MakeText() const;
    void SetToZeroValues();

    // Never null.
    std::unique_ptr<TDatum> Von;
    std::unique_ptr<TDatum> Bis;
};
