#pragma once
// The options the program answers on standard output and then ends: --help and --version.
// They are handled before the QApplication exists, so they work without a display.
#include <iosfwd>

// The version the program reports.
inline constexpr const char* ZabroVersion = "1.01";

// Looks at the first argument only: "--help" or "--version" prints its answer to out and
// gives false (the program ends with status 0); anything else names a hotkey file, and
// no argument at all opens the default one: true, nothing printed.
bool HandleCommandLineOptions(int argc, const char* const* argv, std::ostream& out);
