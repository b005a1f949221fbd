#pragma once
// A process-local atom table with the semantics of the Windows global atoms: a name (compared
// without regard to case, as Windows folds Windows-1252) maps to one 16-bit value from 0xC000 up
// while it has references; every add is one reference, the last delete frees it.
#include <cstdint>
#include <string>

// The name's atom with one more reference; 0 for an empty name, a name longer than 255 bytes,
// or a full table.
uint16_t GlobalAddAtomA(const std::string& name);
// Drops one reference; 0 on success, else the atom itself (as Windows returns it on failure).
uint16_t GlobalDeleteAtom(uint16_t atom);
// The name's atom without adding a reference; 0 when the name has none.
uint16_t GlobalFindAtomA(const std::string& name);
