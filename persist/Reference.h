#pragma once
// References to the entries of a list, sorted by their texts, for showing them in list
// boxes (ui/ReferenceWidgets.h): row i of a filled list box is reference i.
#include <string>

#include "persist/ListEntry.h"

class TObjectReference : public TID {
public:
    TObjectReference() = default;
    TObjectReference(TListEntry* entry, int32_t tag);  // CreateFor

    void CopyTo(TStreamableObject& dest) const override;
    int Compare(const TCompareableObject& other) const override;
    const char* ClassName() const override { return "TObjectReference"; }

    int32_t Tag = 0;
    TListEntry* ObjectItself = nullptr;  // not owned
    std::string Description;
    std::string SortText;
};

class TReferenceList : public TSortedObjectList {
public:
    TReferenceList() = default;
    explicit TReferenceList(const TObjectList& list) { ReCreateFromList(list); }  // CreateFromList

    void ReCreateFromList(const TObjectList& list);
    TListEntry* ObjectAt(int32_t index) const;
    int32_t IndexOfID(int32_t id) const;
    const char* ClassName() const override { return "TReferenceList"; }

protected:
    const TCompareableObject& Checked(TStreamableObject& object) const override;
};
