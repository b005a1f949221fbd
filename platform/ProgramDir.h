#pragma once
// The directory of the running program, where the default hotkey file lives.
#include <string>

// Native path without a trailing slash (except for "/" itself), from /proc/self/exe.
std::string ProgramDirectory();

// Tests point the program's directory elsewhere; an empty string restores the real one.
void SetProgramDirectoryForTests(std::string directory);

// Whether a program in this directory is an installed one: the directory lies under the
// prefix the build installs to, /usr or /usr/local (/usr/bin, /usr/local/bin ...). Such a
// program never writes beside itself.
bool IsInstalledProgramDirectory(const std::string& directory);
