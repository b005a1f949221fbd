/*
 * Remembers what the variable held, or that it was unset, before changing it, and puts that state
 * back in the destructor, so nested scopes undo themselves in reverse order.
 */
#pragma once
// Sets or removes one environment variable for a scope.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : Name(name) {
        if (const char* old = std::getenv(name)) Old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(Old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value)
            setenv(Name, value->c_str(), 1);
        else
            unsetenv(Name);
    }
    // Only the pointer is kept, so the string must outlive the object.
    const char* Name;
    std::optional<std::string> Old;
};
