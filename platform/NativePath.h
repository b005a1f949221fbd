#pragma once
// Native file names (UTF-8 byte strings) as std::filesystem paths and back. A path made from a
// plain std::string reads it in the ANSI code page on Windows, where a name like "数据" has no
// bytes; through char8_t it is UTF-8 everywhere, and unchanged bytes on POSIX.
#include <filesystem>
#include <string>

inline std::filesystem::path NativePath(const std::string& name) {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

inline std::string NativeName(const std::filesystem::path& path) {
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}
