#include "platform/ProgramDir.h"

#include "platform/win32/Win32Calls.h"

namespace {
std::string& TestDirectory() {
    static std::string directory;
    return directory;
}
}  // namespace

std::string ProgramDirectory() {
    if (!TestDirectory().empty()) return TestDirectory();
    const std::string path = win32::ModuleFileName();
    const std::string::size_type separator = path.find_last_of("\\/");
    if (separator == std::string::npos) return {};
    std::string directory = path.substr(0, separator);
    // A drive's root keeps its separator: "C:" alone means the drive's current directory.
    if (directory.size() == 2 && directory[1] == ':') directory += '\\';
    if (directory.empty()) directory = path.substr(0, 1);
    return directory;
}

void SetProgramDirectoryForTests(std::string directory) { TestDirectory() = std::move(directory); }

// Program Files is not writable for a user; the writability check decides there.
bool IsInstalledProgramDirectory(const std::string&) { return false; }
