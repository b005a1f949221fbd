#pragma once
// Owning persistent lists. TSortedObjectList keeps the order of its elements' Compare; among
// equal keys the most recently added comes first.
#include <functional>
#include <memory>
#include <vector>

#include "persist/ObjectArray.h"
#include "persist/StreamableObject.h"

class TObjectList : public TStreamableObject {
public:
    static constexpr int32_t Code = 100;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    // Inline: the start and every pass over the hotkeys make hundreds of thousands.
    TStreamableObject* At(int32_t index) const;
    template <class T>
    T* AtAs(int32_t index) const {
        return &CheckedCastPtr<T>(At(index));
    }

    virtual void Add(std::unique_ptr<TStreamableObject> object);
    virtual void AtInsert(int32_t index, std::unique_ptr<TStreamableObject> object);
    // Several elements in the order they would be added one by one; lists that sort
    // override it to do so without quadratic cost.
    virtual void AddAll(ObjectArray objects);

    std::unique_ptr<TStreamableObject> AtDelete(int32_t index);
    void AtFree(int32_t index);
    virtual std::unique_ptr<TStreamableObject> Remove(TStreamableObject* object);
    std::vector<std::unique_ptr<TStreamableObject>> DeleteAll();
    // Takes out every element whose index is marked, in one walk (deleting them one by one
    // would shift the rest each time); returned from the highest index down, as repeated
    // AtDelete from the end would give them. Nothing changes when it throws.
    std::vector<std::unique_ptr<TStreamableObject>> DeleteMarked(const std::vector<bool>& marked);
    void FreeAll();
    void ForEach(const std::function<void(TStreamableObject&)>& action) const;
    TStreamableObject* Prev();

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TObjectList"; }

protected:
    // What an element read from a stream must be for this list; the invalid-conversion error
    // otherwise. Any object will do for an unsorted list.
    virtual void CheckElement(TStreamableObject&) const {}
    // AddAll of the elements a load read, each of which passed CheckElement.
    virtual void AddLoaded(ObjectArray&& objects) { AddAll(std::move(objects)); }
    // The unsorted insertion, for descendants that choose the position themselves.
    void PlainInsert(int32_t index, std::unique_ptr<TStreamableObject> object);
    void PlainAdd(std::unique_ptr<TStreamableObject> object);

    template <class T>
    static T& CheckedCastPtr(TStreamableObject* object);

    ObjectArray Items;

public:
    // Declared after Items: a derived list's first field (TIDList's LastID) then takes the room
    // after it, which makes every hotkey's command list a size class smaller.
    int32_t Current = -1;
};

class TSortedObjectList : public TObjectList {
public:
    // True when found: position is the first of the run of equal elements, Current one below.
    bool Search(const TCompareableObject& key, int32_t& position);

    void Add(std::unique_ptr<TStreamableObject> object) override;
    // The index is ignored: an insertion can never break the order.
    void AtInsert(int32_t index, std::unique_ptr<TStreamableObject> object) override;
    void AddAll(ObjectArray objects) override;
    const char* ClassName() const override { return "TSortedObjectList"; }

protected:
    void CheckElement(TStreamableObject& object) const override;
    void AddLoaded(ObjectArray&& objects) override;
    // The element as the list's element class, or the invalid-conversion error.
    virtual const TCompareableObject& Checked(TStreamableObject& object) const;
    // Checked, and prepared to be sorted in (an identifier list gives it its identifier).
    virtual const TCompareableObject& Admit(TStreamableObject& object) { return Checked(object); }

private:
    // Into an empty list, elements that are all Checked already.
    void SortIn(ObjectArray& objects);
};

#include "platform/Exception.h"

inline TStreamableObject* TObjectList::At(int32_t index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError();
    return Items[static_cast<size_t>(index)].get();
}

template <class T>
T& TObjectList::CheckedCastPtr(TStreamableObject* object) {
    return CheckedCast<T>(*object);
}
