#include "platform/Log.h"

#include <cstdio>
#include <string>

void LogLine(std::initializer_list<std::string_view> parts) noexcept {
    try {
        std::string line;
        for (std::string_view part : parts) line.append(part);
        line.push_back('\n');
        std::fwrite(line.data(), 1, line.size(), stderr);
    } catch (...) {
        // No memory for the whole line: the parts one by one, so the line is still told.
        for (std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), stderr);
        std::fputc('\n', stderr);
    }
    std::fflush(stderr);
}
