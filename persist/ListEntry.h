#pragma once
// Persistent entries that can show themselves in lists.
#include <string>

#include "persist/ID.h"

class QImage;

class TListEntry : public TID {
public:
    // index 0: the text to show; 1: the text to sort by. The base changes nothing.
    virtual void GetDescription(int index, std::string& text) const;
    // index 0: the full-size picture; any other: the small one. The base has none.
    virtual const QImage* GetBitmap(int index) const;
    const char* ClassName() const override { return "TListEntry"; }
};

class TSimpleListEntry : public TListEntry {
public:
    static constexpr int32_t Code = 154;

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TSimpleListEntry"; }
    void GetDescription(int index, std::string& text) const override;

    std::string Name;
};
