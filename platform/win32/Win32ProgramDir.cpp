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

namespace {
std::string Normalized(std::string path) {
    for (char& c : path) {
        if (c == '/') c = '\\';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    while (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}
}  // namespace

// An administrator may write to Program Files (and under Wine everybody may); the file of an
// installed program still belongs in the user's own folder.
bool IsInstalledProgramDirectory(const std::string& directory) {
    const std::string dir = Normalized(directory);
    for (const wchar_t* variable : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"}) {
        const std::string prefix = Normalized(win32::EnvironmentVariable(variable));
        if (!prefix.empty() && dir.size() >= prefix.size() && dir.compare(0, prefix.size(), prefix) == 0 &&
            (dir.size() == prefix.size() || dir[prefix.size()] == '\\'))
            return true;
    }
    return win32::FileExists(directory + "\\" + win32::UninstallerName);
}

std::string ProgramsDirectory() {
    const std::string folder = win32::EnvironmentVariable(L"ProgramFiles");
    return folder.empty() ? std::string("C:\\") : folder;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    std::vector<std::string> arguments = win32::CommandLineArguments();
    // Without the wide line (it cannot be read) the C runtime's words are all there is.
    if (arguments.empty() && argc > 1) return std::vector<std::string>(argv + 1, argv + argc);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return arguments;
}

void ConnectStandardStreams() { win32::ConnectStandardStreams(); }
