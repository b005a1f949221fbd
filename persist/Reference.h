#pragma once
// References to the entries of a list, sorted by their texts, for showing them in list
// boxes and combo boxes: row i of a filled control is reference i.
#include <string>

#include "persist/ListEntry.h"

class QComboBox;
class QListWidget;
class QWidget;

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
    void FillListBox(QListWidget* listBox) const;
    void FillComboBox(QComboBox* comboBox) const;
    TListEntry* ObjectAt(int32_t index) const;
    int32_t IndexOfID(int32_t id) const;
    void SelectByID(QWidget* control, int32_t id) const;
    int32_t GetSelectedID(QWidget* control) const;
    void SelectByIDList(QListWidget* listBox, const TObjectList& idList) const;
    void GetSelectedIDs(QListWidget* listBox, TObjectList& idList) const;
    const char* ClassName() const override { return "TReferenceList"; }

protected:
    const TCompareableObject& Checked(TStreamableObject& object) const override;
};
