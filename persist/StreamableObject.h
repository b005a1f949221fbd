#pragma once
// The protocol of every persistent class. A class's default constructor does what its
// Create does; Load runs on a default-constructed instance and reads the record in the
// order Store wrote it (the base class's part first).
#include <cstdint>
#include <memory>

class TObjectStream;
class TID;

class TStreamableObject {
public:
    TStreamableObject() = default;
    TStreamableObject(const TStreamableObject&) = delete;
    TStreamableObject& operator=(const TStreamableObject&) = delete;
    virtual ~TStreamableObject() = default;

    virtual void Store(TObjectStream& stream) const;
    virtual void Load(TObjectStream& stream);
    // Dest must be of this class or a descendant (checked: the invalid-conversion error).
    virtual void CopyTo(TStreamableObject& dest) const;
    virtual int32_t GetRegistrationCode() const = 0;
    // The class name, as the registry's duplicate-code line shows it.
    virtual const char* ClassName() const;
    // This object as an identified one, or null: what a dynamic_cast to TID gives, for the
    // identifier lists' loads and searches, which ask it for every element and comparison.
    virtual TID* AsID() { return nullptr; }
    const TID* AsID() const { return const_cast<TStreamableObject*>(this)->AsID(); }

    // A new instance of the class registered under this object's code, filled by CopyTo.
    std::unique_ptr<TStreamableObject> CreateCopy() const;
    // A new T filled by source.CopyTo.
    template <class T>
    static std::unique_ptr<T> CreateCopyOf(const TStreamableObject& source) {
        auto copy = std::make_unique<T>();
        source.CopyTo(*copy);
        return copy;
    }
};

class TCompareableObject : public TStreamableObject {
public:
    // -1 when this sorts before other, 0 when equal in the order, 1 after.
    virtual int Compare(const TCompareableObject& other) const = 0;
};
