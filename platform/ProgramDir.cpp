#include "platform/ProgramDir.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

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

bool IsInstalledProgramDirectory(const std::string& directory) {
    const std::filesystem::path dir = std::filesystem::path(directory).lexically_normal();
    const auto under = [&](const std::filesystem::path& prefix) {
        if (!prefix.is_absolute() || prefix == prefix.root_path()) return false;
        auto [prefixEnd, dirEnd] = std::mismatch(prefix.begin(), prefix.end(), dir.begin(), dir.end());
        // A trailing slash of the prefix leaves an empty last element.
        return prefixEnd == prefix.end() || (std::next(prefixEnd) == prefix.end() && prefixEnd->empty());
    };
#ifdef ZABRO_INSTALL_PREFIX
    if (under(std::filesystem::path(ZABRO_INSTALL_PREFIX).lexically_normal())) return true;
#endif
    return under("/usr");
}

std::string ProgramsDirectory() { return "/usr/bin"; }

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void ConnectStandardStreams() {}
