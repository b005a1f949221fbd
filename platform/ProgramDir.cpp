#include "platform/ProgramDir.h"

#include <filesystem>

namespace {
std::string& Override() {
    static std::string dir;
    return dir;
}
}  // namespace

std::string ProgramDirectory() {
    if (!Override().empty()) return Override();
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::filesystem::path dir = ec ? std::filesystem::current_path(ec) : exe.parent_path();
    std::string result = dir.native();
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result.empty() ? "/" : result;
}

void SetProgramDirectoryForTests(std::string directory) { Override() = std::move(directory); }
