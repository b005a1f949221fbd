#include "persist/ObjectList.h"

#include <algorithm>

#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"

void TObjectList::Add(std::unique_ptr<TStreamableObject> object) { PlainAdd(std::move(object)); }

void TObjectList::AtInsert(int32_t index, std::unique_ptr<TStreamableObject> object) {
    PlainInsert(index, std::move(object));
}

void TObjectList::AddAll(ObjectArray objects) {
    for (auto& object : objects) Add(std::move(object));
}

void TObjectList::PlainAdd(std::unique_ptr<TStreamableObject> object) { Items.push_back(std::move(object)); }

void TObjectList::PlainInsert(int32_t index, std::unique_ptr<TStreamableObject> object) {
    if (index < 0 || index > Count()) RaiseListIndexError();
    Items.insert(Items.begin() + index, std::move(object));
    if (index <= Current) ++Current;
}

std::unique_ptr<TStreamableObject> TObjectList::AtDelete(int32_t index) {
    if (index < 0 || index >= Count()) RaiseListIndexError();
    std::unique_ptr<TStreamableObject> object = std::move(Items[static_cast<size_t>(index)]);
    Items.erase(Items.begin() + index);
    if (index <= Current) --Current;
    return object;
}

void TObjectList::AtFree(int32_t index) { AtDelete(index).reset(); }

std::unique_ptr<TStreamableObject> TObjectList::Remove(TStreamableObject* object) {
    auto it = std::find_if(Items.begin(), Items.end(), [object](const auto& item) { return item.get() == object; });
    if (it == Items.end()) RaiseListIndexError();
    return AtDelete(static_cast<int32_t>(it - Items.begin()));
}

std::vector<std::unique_ptr<TStreamableObject>> TObjectList::DeleteAll() {
    std::vector<std::unique_ptr<TStreamableObject>> taken = Items.TakeAll();
    Current = -1;
    return taken;
}

std::vector<std::unique_ptr<TStreamableObject>> TObjectList::DeleteMarked(const std::vector<bool>& marked) {
    const size_t count = Items.size();
    std::vector<std::unique_ptr<TStreamableObject>> taken;
    taken.reserve(size_t(std::count(marked.begin(), marked.begin() + std::min(marked.size(), count), true)));
    size_t kept = 0;
    int32_t takenUpToCurrent = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i < marked.size() && marked[i]) {
            taken.push_back(std::move(Items[i]));
            if (int32_t(i) <= Current) ++takenUpToCurrent;
        } else {
            if (kept != i) Items[kept] = std::move(Items[i]);
            ++kept;
        }
    }
    while (Items.size() > kept) Items.erase(Items.end() - 1);
    Current -= takenUpToCurrent;
    std::reverse(taken.begin(), taken.end());
    return taken;
}

void TObjectList::FreeAll() {
    // In index order, as the elements were created.
    for (auto& item : Items) item.reset();
    Items.clear();
    Current = -1;
}

void TObjectList::ForEach(const std::function<void(TStreamableObject&)>& action) const {
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) action(*At(i));
}

TStreamableObject* TObjectList::Prev() {
    --Current;
    if (Current < 0) return nullptr;
    return At(Current);
}

void TObjectList::Store(TObjectStream& stream) const {
    stream.WriteInteger(Count());
    for (const auto& item : Items) stream.WriteObject(*item);
}

void TObjectList::Load(TObjectStream& stream) {
    // Taken before any element is read: a list inside an element has its own.
    const TObjectStream::ElementCheck admits = stream.TakeElementCheck();
    const int32_t n = stream.ReadInteger();
    // Every element takes at least its class code: a larger count cannot be right, and
    // nothing is allocated for it.
    if (n < 0 || static_cast<size_t>(n) > stream.Remaining() / 4) RaiseReadError();
    ObjectArray elements;
    // Room for the elements as they come: a count a large file may hold is no reason to take
    // memory for elements that are never read.
    elements.reserve(std::min<size_t>(static_cast<size_t>(n), 1024));
    for (int32_t i = 0; i < n; ++i) {
        stream.ChargeMemory(TObjectStream::ListSlotBytes);
        std::unique_ptr<TStreamableObject> element = stream.ReadObject();
        // An element the list cannot hold ends the load at once.
        if (admits && !admits(*element)) RaiseInvalidCast();
        CheckElement(*element);
        elements.push_back(std::move(element));
    }
    // The array grew by doubling: a long list keeps only the room its elements take.
    if (elements.capacity() - elements.size() > 1024) elements.shrink_to_fit();
    AddLoaded(std::move(elements));
}

void TObjectList::CopyTo(TStreamableObject& dest) const {
    TObjectList& target = CheckedCast<TObjectList>(dest);
    if (&target == this) return;
    target.FreeAll();
    for (const auto& item : Items)
        target.Add(ClassRegistry->GetClassForID(item->GetRegistrationCode()).CreateCopy(*item));
}

void TSortedObjectList::CheckElement(TStreamableObject& object) const { Checked(object); }

const TCompareableObject& TSortedObjectList::Checked(TStreamableObject& object) const {
    return CheckedCast<TCompareableObject>(object);
}

bool TSortedObjectList::Search(const TCompareableObject& key, int32_t& position) {
    // The first index whose element the key does not sort after: the start of the run of
    // equal elements, found by bisection rather than by walking back over the run.
    int32_t low = 0;
    int32_t high = Count();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        const int d = key.Compare(static_cast<const TCompareableObject&>(*Items[static_cast<size_t>(middle)]));
        if (d == -1 || d == 0)
            high = middle;
        else
            low = middle + 1;
    }
    position = low;
    if (low < Count() && key.Compare(static_cast<const TCompareableObject&>(*Items[static_cast<size_t>(low)])) == 0) {
        Current = low - 1;
        return true;
    }
    return false;
}

void TSortedObjectList::Add(std::unique_ptr<TStreamableObject> object) {
    const TCompareableObject& key = Admit(*object);
    int32_t position;
    Search(key, position);
    if (position < Count())
        PlainInsert(position, std::move(object));
    else
        PlainAdd(std::move(object));
}

void TSortedObjectList::AtInsert(int32_t, std::unique_ptr<TStreamableObject> object) { Add(std::move(object)); }

void TSortedObjectList::AddAll(ObjectArray objects) {
    // Into an empty list every element is checked before any is admitted (which may give it an
    // identifier); into a full one Add checks each.
    if (Items.empty())
        for (auto& object : objects) Checked(*object);
    AddLoaded(std::move(objects));
}

void TSortedObjectList::AddLoaded(ObjectArray&& objects) {
    if (!Items.empty()) {
        TObjectList::AddAll(std::move(objects));
        return;
    }
    SortIn(objects);
}

void TSortedObjectList::SortIn(ObjectArray& objects) {
    // Into an empty list: the order one Add after another gives (by key, and among equal
    // keys the later first), by one stable sort of the reversed sequence.
    const auto before = [](const auto& a, const auto& b) {
        return static_cast<const TCompareableObject&>(*a).Compare(static_cast<const TCompareableObject&>(*b)) == -1;
    };
    // Files are usually in order already: strictly ascending stays as it is. Told in the walk
    // that admits them (each element is compared once it and the one before are admitted).
    bool ascending = true;
    for (size_t i = 0; i < objects.size(); ++i) {
        Admit(*objects[i]);
        if (ascending && i > 0) ascending = before(objects[i - 1], objects[i]);
    }
    if (!ascending) {
        std::reverse(objects.begin(), objects.end());
        if (!std::is_sorted(objects.begin(), objects.end(), before))
            std::stable_sort(objects.begin(), objects.end(), before);
    }
    Items = std::move(objects);
}
