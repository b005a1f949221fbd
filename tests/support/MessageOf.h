#pragma once
// The message of the exception of type E that action raises; a test failure when none.
#include <gtest/gtest.h>

#include <string>

template <class E, class F>
std::string MessageOf(F&& action) {
    try {
        action();
    } catch (const E& e) {
        return e.Message;
    }
    ADD_FAILURE() << "no exception of the expected kind";
    return {};
}
