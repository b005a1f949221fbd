#pragma once
// The directory of the running program, where the default hotkey file lives.
#include <string>

// Native path without a trailing slash (except for "/" itself), from /proc/self/exe.
std::string ProgramDirectory();

// Tests point the program's directory elsewhere; an empty string restores the real one.
void SetProgramDirectoryForTests(std::string directory);
