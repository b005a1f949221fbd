#pragma once
// The command line: the options the program answers on standard output and then ends (--help,
// --version), the errors it ends with, and the hotkey file it names. Handled before the
// QApplication exists, so it works without a display.
#include <iosfwd>
#include <string>

// The version the program reports.
inline constexpr const char* ZabroVersion = "1.01";

struct CommandLineRequest {
    bool Run = true;     // false: the program ends at once with ExitStatus
    int ExitStatus = 0;  // 2 for a usage error
    std::string File;    // the hotkey file argument; empty for the default file
};

// Arguments in order: "--help" or "--version" prints its answer to out (status 0); any other
// argument that starts with "-" is an error, named with the usage line on err (status 2), so
// that a mistyped option never becomes a file name; "--" ends the options. The first other
// argument names the hotkey file; further ones are ignored.
CommandLineRequest ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);
