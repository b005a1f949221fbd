#include "persist/Reference.h"

#include <algorithm>

#include "persist/Text.h"

TObjectReference::TObjectReference(TListEntry* entry, int32_t tag) : TID(entry->ID), Tag(tag), ObjectItself(entry) {
    // Both descriptions go through one variable, so an entry that gives none leaves both empty.
    std::string text;
    entry->GetDescription(0, text);
    Description = text;
    entry->GetDescription(1, text);
    SortText = text;
}

void TObjectReference::CopyTo(TStreamableObject& dest) const {
    TObjectReference& target = CheckedCast<TObjectReference>(dest);
    TID::CopyTo(target);
    target.Tag = Tag;
    target.ObjectItself = ObjectItself;
    target.Description = Description;
    target.SortText = SortText;
}

int TObjectReference::Compare(const TCompareableObject& other) const {
    return CompareKeys(CompareKey(SortText), CompareKey(CheckedCast<TObjectReference>(other).SortText));
}

const TCompareableObject& TReferenceList::Checked(TStreamableObject& object) const {
    return CheckedCast<TObjectReference>(object);
}

void TReferenceList::ReCreateFromList(const TObjectList& list) {
    FreeAll();
    // The order of adding the references one by one (by sort text, the later first among
    // equal texts), with each text folded into its key once rather than at every comparison.
    const size_t n = static_cast<size_t>(list.Count());
    std::vector<std::unique_ptr<TStreamableObject>> references(n);
    std::vector<std::string> keys(n);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        auto reference = std::make_unique<TObjectReference>(list.AtAs<TListEntry>(static_cast<int32_t>(i)), 0);
        keys[i] = CompareKey(reference->SortText);
        references[i] = std::move(reference);
        order[i] = n - 1 - i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) == -1; });
    Items.reserve(n);
    for (size_t i : order) Items.push_back(std::move(references[i]));
}

TListEntry* TReferenceList::ObjectAt(int32_t index) const { return AtAs<TObjectReference>(index)->ObjectItself; }

int32_t TReferenceList::IndexOfID(int32_t id) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (AtAs<TObjectReference>(i)->ID == id) return i;
    return -1;
}
