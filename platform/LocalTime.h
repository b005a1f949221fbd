#pragma once
// The thread-safe conversion of a time to the local calendar, which each system names its own way.
#include <ctime>

bool ToLocalTime(std::time_t seconds, std::tm& local);
