#pragma once
// Who runs the program, for the names of per-user resources (the single-instance channel).
#include <string>

// The user's numeric id on POSIX, the user name (UTF-8) on Windows; empty when unknown.
std::string CurrentUserKey();
