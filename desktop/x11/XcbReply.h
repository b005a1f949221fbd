#pragma once
// xcb hands every reply, error and event over as malloc'ed memory: one owning type frees them all.
#include <cstdlib>
#include <memory>

struct XcbFree {
    void operator()(void* p) const { std::free(p); }
};

template <class T>
using XcbReply = std::unique_ptr<T, XcbFree>;

// Takes ownership of what an xcb call returned (nullptr stays empty).
template <class T>
XcbReply<T> OwnReply(T* reply) {
    return XcbReply<T>(reply);
}
