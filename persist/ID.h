#pragma once
// Identified objects and the list that hands out identifiers (LastID + 1, never reused).
#include "persist/ObjectList.h"

class TID : public TCompareableObject {
public:
    static constexpr int32_t Code = 107;

    TID() = default;
    explicit TID(int32_t id) : ID(id) {}  // CreateWithID

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TID"; }
    int Compare(const TCompareableObject& other) const override;
    using TStreamableObject::AsID;
    TID* AsID() final { return this; }

    int32_t ID = -1;
};

// object as a TID, or the invalid-conversion error.
TID& IDOf(TStreamableObject& object);
const TID& IDOf(const TStreamableObject& object);

class TIDList : public TSortedObjectList {
public:
    static constexpr int32_t Code = 108;

    void Add(std::unique_ptr<TStreamableObject> object) override;
    virtual void AddWithNewID(std::unique_ptr<TStreamableObject> object);
    int32_t IndexOfID(int32_t id);
    virtual TStreamableObject* GetByID(int32_t id);
    template <class T>
    T* GetByIDAs(int32_t id) {
        TStreamableObject* object = GetByID(id);
        return object ? &CheckedCast<T>(*object) : nullptr;
    }
    void FreeByID(int32_t id);

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TIDList"; }

    int32_t LastID = -1;
    // LastID + 1, which becomes LastID; EListError (IdentifiersExhaustedText) when LastID is
    // the largest identifier.
    int32_t NextID();
    static constexpr const char* IdentifiersExhaustedText = "Keine freie Kennung mehr (LastID 2147483647)";

protected:
    const TCompareableObject& Checked(TStreamableObject& object) const override;
    const TCompareableObject& Admit(TStreamableObject& object) override;
};
