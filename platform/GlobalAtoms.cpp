#include "platform/GlobalAtoms.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

constexpr uint32_t FirstAtom = 0xC000;
constexpr uint32_t TableSize = 0x10000 - FirstAtom;
constexpr size_t MaxNameLength = 255;

// Upper case as Windows folds its ANSI code page 1252.
constexpr unsigned char UpperCp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    switch (c) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return c;
    }
}

// UpperCp1252 of every byte, looked up: the start's pass adds thousands of names.
struct FoldTable {
    unsigned char Upper[256];
    constexpr FoldTable() : Upper() {
        for (unsigned c = 0; c < 256; ++c) Upper[c] = UpperCp1252(static_cast<unsigned char>(c));
    }
};
constexpr FoldTable Folding;

std::string Fold(const std::string& name) {
    std::string key(name);
    for (char& c : key) c = static_cast<char>(Folding.Upper[static_cast<unsigned char>(c)]);
    return key;
}

struct Table {
    std::mutex Mutex;
    std::unordered_map<std::string, uint16_t> ByName;
    // By slot, as far as slots were used (a slot past the end is free); a name lives in ByName.
    std::vector<uint32_t> References;
    std::vector<const std::string*> Names;
    uint32_t Used = 0;
    uint32_t Cursor = 0;  // where the search for a free slot starts
};

Table& Atoms() {
    static Table table;
    return table;
}

bool Valid(const std::string& name) { return !name.empty() && name.size() <= MaxNameLength; }

}  // namespace

uint16_t GlobalAddAtomA(const std::string& name) {
    if (!Valid(name)) return 0;
    Table& t = Atoms();
    std::lock_guard lock(t.Mutex);
    std::string key = Fold(name);
    const auto referenced = [&](uint16_t atom) -> uint16_t {
        uint32_t& refs = t.References[atom - FirstAtom];
        if (refs == UINT32_MAX) return 0;
        ++refs;
        return atom;
    };
    if (t.Used == TableSize) {
        const auto it = t.ByName.find(key);
        return it == t.ByName.end() ? 0 : referenced(it->second);
    }
    // The slot a new name would take, then one look-up that finds the name or adds it there
    // (a slot made room for and left unused is free, as any past the end).
    uint32_t slot = t.Cursor;
    while (slot < t.References.size() && t.References[slot] != 0) slot = (slot + 1) % TableSize;
    if (slot >= t.References.size()) {
        t.References.resize(slot + 1, 0);
        t.Names.resize(slot + 1, nullptr);
    }
    const auto atom = static_cast<uint16_t>(FirstAtom + slot);
    const auto [it, added] = t.ByName.try_emplace(std::move(key), atom);
    if (!added) return referenced(it->second);
    t.Cursor = (slot + 1) % TableSize;
    t.References[slot] = 1;
    t.Names[slot] = &it->first;
    ++t.Used;
    return atom;
}

uint16_t GlobalDeleteAtom(uint16_t atom) {
    // Integer atoms below 0xC000 are not in the table; deleting one always succeeds.
    if (atom < FirstAtom) return 0;
    Table& t = Atoms();
    std::lock_guard lock(t.Mutex);
    const uint32_t slot = atom - FirstAtom;
    if (slot >= t.References.size() || t.References[slot] == 0) return atom;
    if (--t.References[slot] == 0) {
        t.ByName.erase(t.ByName.find(*t.Names[slot]));
        t.Names[slot] = nullptr;
        --t.Used;
    }
    return 0;
}

uint16_t GlobalFindAtomA(const std::string& name) {
    if (!Valid(name)) return 0;
    Table& t = Atoms();
    std::lock_guard lock(t.Mutex);
    auto it = t.ByName.find(Fold(name));
    return it == t.ByName.end() ? 0 : it->second;
}
