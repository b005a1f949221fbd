#pragma once
// Run-time errors of the program. Message holds the text as the user sees it,
// in Windows-1252 bytes like every other text of the system.
#include <exception>
#include <string>
#include <type_traits>
#include <typeinfo>

class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    // The UTF-8 form of Message, for diagnostics and test output.
    const char* what() const noexcept override { return Utf8.c_str(); }

    std::string Message;

private:
    std::string Utf8;
};

#define ZABRO_EXCEPTION(Name)       \
    class Name : public Exception { \
    public:                         \
        using Exception::Exception; \
    }

ZABRO_EXCEPTION(EClassNotFound);
ZABRO_EXCEPTION(EListError);
ZABRO_EXCEPTION(EInvalidCast);
ZABRO_EXCEPTION(EConvertError);
ZABRO_EXCEPTION(EStreamError);
ZABRO_EXCEPTION(EInOutError);
ZABRO_EXCEPTION(EInvalidGraphic);
ZABRO_EXCEPTION(EOutOfMemory);
#undef ZABRO_EXCEPTION

class EFCreateError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
public:
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// The errors with the platform's own German texts. File names come in the
// operating system's encoding and are shown as far as Windows-1252 holds them.
[[noreturn]] void RaiseClassNotFound(int code);
[[noreturn]] void RaiseListIndexError();
[[noreturn]] void RaiseInvalidCast();
[[noreturn]] void RaiseFCreateError(const std::string& nativeFileName);
[[noreturn]] void RaiseFOpenError(const std::string& nativeFileName);
[[noreturn]] void RaiseWriteError();
[[noreturn]] void RaiseReadError();
[[noreturn]] void RaiseInOutError(int errorNumber);

// A checked conversion, as the class library's "as" operator: the object as T, or the
// invalid-conversion error. An object of exactly T, the usual case, is told by its type
// alone, without a walk through the class hierarchy.
template <class T, class U>
T& CheckedCast(U& object) {
    if constexpr (std::is_polymorphic_v<U> && std::is_base_of_v<U, T>)
        if (typeid(object) == typeid(T)) return static_cast<T&>(object);
    T* result = dynamic_cast<T*>(&object);
    if (!result) RaiseInvalidCast();
    return *result;
}
template <class T, class U>
const T& CheckedCast(const U& object) {
    if constexpr (std::is_polymorphic_v<U> && std::is_base_of_v<U, T>)
        if (typeid(object) == typeid(T)) return static_cast<const T&>(object);
    const T* result = dynamic_cast<const T*>(&object);
    if (!result) RaiseInvalidCast();
    return *result;
}
