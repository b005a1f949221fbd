#pragma once
// What every fuzz target shares: the libraries started once, and checks that end the run
// with a report the fuzzer keeps as a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStreamableObject;

// Starts the persistence, date and hotkey libraries (all classes registered, an empty
// HotKeyFile, a fixed clock so that the year of a typed date is always the same).
void StartLibraries();

// Aborts with the message when the condition does not hold.
void Require(bool condition, const char* what);

// The object's record as the stream writes it (class code first).
std::vector<uint8_t> StoredBytes(const TStreamableObject& object);

// Checks that what was read survives saving: the stored record reads back, and reading and
// storing it again gives the same bytes; a copy stores the same bytes, too.
void RequireStableRecord(const TStreamableObject& object);
