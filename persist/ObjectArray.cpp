#include "persist/ObjectArray.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>

ObjectArray::ObjectArray(std::vector<value_type>&& elements) : One() {
    if (elements.size() > 1) Grow(elements.size());
    for (value_type& element : elements) data()[Count++] = std::move(element);
    elements.clear();
}

ObjectArray::ObjectArray(ObjectArray&& other) noexcept : One() { *this = std::move(other); }

ObjectArray& ObjectArray::operator=(ObjectArray&& other) noexcept {
    if (this == &other) return *this;
    Release();
    if (other.Room == 1) {
        One = std::move(other.One);
    } else {
        One.~value_type();
        Heap = other.Heap;
        Room = other.Room;
        // The other array is empty and inline again.
        new (&other.One) value_type();
        other.Room = 1;
    }
    Count = std::exchange(other.Count, 0);
    return *this;
}

void ObjectArray::FreeHeap() noexcept {
    clear();
    delete[] Heap;
    new (&One) value_type();
    Room = 1;
}

void ObjectArray::Grow(size_t room) {
    if (room <= Room) return;
    if (room > std::numeric_limits<uint32_t>::max()) throw std::bad_alloc();
    auto* fresh = new value_type[room];
    value_type* old = data();
    for (uint32_t i = 0; i < Count; ++i) fresh[i] = std::move(old[i]);
    if (Room == 1)
        One.~value_type();
    else
        delete[] Heap;
    Heap = fresh;
    Room = uint32_t(room);
}

void ObjectArray::shrink_to_fit() {
    if (Room == 1 || Count == Room) return;
    if (Count <= 1) {
        value_type kept = Count ? std::move(Heap[0]) : nullptr;
        delete[] Heap;
        new (&One) value_type(std::move(kept));
        Room = 1;
        return;
    }
    auto* fresh = new value_type[Count];
    for (uint32_t i = 0; i < Count; ++i) fresh[i] = std::move(Heap[i]);
    delete[] Heap;
    Heap = fresh;
    Room = Count;
}

ObjectArray::iterator ObjectArray::insert(const_iterator at, value_type&& element) {
    const size_t index = size_t(at - data());
    if (Count == Room) Grow(size_t(Room) * 2);
    value_type* d = data();
    for (size_t i = Count; i > index; --i) d[i] = std::move(d[i - 1]);
    d[index] = std::move(element);
    ++Count;
    return d + index;
}

ObjectArray::iterator ObjectArray::erase(const_iterator at) {
    const size_t index = size_t(at - data());
    value_type* d = data();
    for (size_t i = index; i + 1 < Count; ++i) d[i] = std::move(d[i + 1]);
    d[--Count].reset();
    return d + index;
}

std::vector<ObjectArray::value_type> ObjectArray::TakeAll() {
    std::vector<value_type> taken;
    taken.reserve(Count);
    for (value_type& element : *this) taken.push_back(std::move(element));
    Release();
    return taken;
}
