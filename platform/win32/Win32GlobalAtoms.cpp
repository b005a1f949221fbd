// The atoms of the system's global atom table; Windows compares the names without regard
// to case itself.
#include "platform/GlobalAtoms.h"

#include "platform/win32/Win32Calls.h"

namespace {
// A name the system would cut short (at a zero byte) or reject is no atom.
bool ValidName(const std::string& name) {
    return !name.empty() && name.size() <= 255 && name.find('\0') == std::string::npos;
}
}  // namespace

uint16_t GlobalAddAtomA(const std::string& name) { return ValidName(name) ? win32::AddGlobalAtom(name) : 0; }

uint16_t GlobalDeleteAtom(uint16_t atom) { return win32::DeleteGlobalAtom(atom); }

uint16_t GlobalFindAtomA(const std::string& name) { return ValidName(name) ? win32::FindGlobalAtom(name) : 0; }
