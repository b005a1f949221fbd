#pragma once
// The elements of an object list: a vector of owning pointers that keeps a single element in
// itself. Most lists of a hotkey file (each hotkey's commands) hold one element, which then
// takes no allocation of its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "persist/StreamableObject.h"

class ObjectArray {
public:
    using value_type = std::unique_ptr<TStreamableObject>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    ObjectArray() noexcept : One() {}
    // Takes the vector's elements (implicitly: a list is given its elements as a vector).
    ObjectArray(std::vector<value_type>&& elements);
    ObjectArray(ObjectArray&& other) noexcept;
    ObjectArray& operator=(ObjectArray&& other) noexcept;
    ObjectArray(const ObjectArray&) = delete;
    ObjectArray& operator=(const ObjectArray&) = delete;
    ~ObjectArray() {
        if (Room != 1) FreeHeap();
        One.~value_type();
    }

    size_t size() const { return Count; }
    bool empty() const { return Count == 0; }
    size_t capacity() const { return Room; }
    value_type* data() { return Room == 1 ? &One : Heap; }
    const value_type* data() const { return Room == 1 ? &One : Heap; }
    iterator begin() { return data(); }
    iterator end() { return data() + Count; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + Count; }
    value_type& operator[](size_t index) { return data()[index]; }
    const value_type& operator[](size_t index) const { return data()[index]; }

    // As std::vector's: an allocation that fails leaves the array and the element as they were.
    void push_back(value_type&& element) {
        if (Count == Room) Grow(size_t(Room) * 2);
        data()[Count++] = std::move(element);
    }
    iterator insert(const_iterator at, value_type&& element);
    iterator erase(const_iterator at);
    void clear() noexcept {
        value_type* d = data();
        for (uint32_t i = 0; i < Count; ++i) d[i].reset();
        Count = 0;
    }
    void reserve(size_t room) {
        if (room > Room) Grow(room);
    }
    // Keeps only the room the elements take.
    void shrink_to_fit();
    // The elements, in order, as a vector; the array is empty afterwards.
    std::vector<value_type> TakeAll();

private:
    void Grow(size_t room);
    // Frees the elements in index order, as a vector does, and becomes an empty inline array.
    void Release() noexcept {
        if (Room == 1)
            clear();
        else
            FreeHeap();
    }
    void FreeHeap() noexcept;

    // Room 1: One is the storage; more: Heap, an array of Room.
    union {
        value_type One;
        value_type* Heap;
    };
    uint32_t Count = 0;
    uint32_t Room = 1;
};
