#pragma once
// The directory of the running program, where the default hotkey file lives.
#include <string>
#include <vector>

// Native path without a trailing slash (except for "/" itself), from /proc/self/exe.
std::string ProgramDirectory();

// Tests point the program's directory elsewhere; an empty string restores the real one.
void SetProgramDirectoryForTests(std::string directory);

// Whether a program in this directory is an installed one: the directory lies under the
// prefix the build installs to, /usr or /usr/local (/usr/bin, /usr/local/bin ...); on Windows
// under Program Files, or the installer's uninstaller lies beside it. Such a program never
// writes beside itself.
bool IsInstalledProgramDirectory(const std::string& directory);

// The system's folder of programs, where browsing for one starts: /usr/bin; Program Files on
// Windows.
std::string ProgramsDirectory();

// The program's arguments after its name, as native strings (UTF-8): on Windows from the wide
// command line, since argv holds only what the ANSI code page can.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Standard output and error for the answer to an option: a Windows GUI program started from a
// console has none of its own, so it writes to that console (where they were redirected, to
// the file or pipe). Nothing to do on POSIX.
void ConnectStandardStreams();
