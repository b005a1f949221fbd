#pragma once
// The key combinations a sway (or i3) configuration binds in its default mode, so that Zabro
// never binds over the user's own: sway replaces a binding silently and cannot list them.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A combination as sway matches it: MOD_* bits (other modifiers above them) and the keysym in
// lower case.
struct SwayCombination {
    unsigned Modifiers = 0;
    uint32_t Keysym = 0;
    auto operator<=>(const SwayCombination&) const = default;
};

// The text of sway's bindsym for the combination ("Ctrl+Mod1+j", "Shift+F5", "Mod4+1"); empty
// when the key has no keysym name.
std::string SwayBindsym(unsigned modifiers, unsigned key);
std::optional<SwayCombination> SwayCombinationOf(unsigned modifiers, unsigned key);

struct SwayConfigFiles {
    // The contents of a file, or nothing when it cannot be read.
    std::function<std::optional<std::string>(const std::string& path)> Read;
    // The files a pattern of an include line names, in order (glob(3) in the program).
    std::function<std::vector<std::string>(const std::string& pattern)> Expand;
};

// The combinations bound outside any mode block by the configuration text of the file at path
// and the files its include lines name (relative to the including file's folder; ~ and
// $VARIABLES expanded, nothing run), each file read once. Lines sway would reject are skipped.
std::set<SwayCombination> SwayConfigBindings(const std::string& text, const std::string& path,
                                             const SwayConfigFiles& files);
// The same with the real files.
std::set<SwayCombination> SwayConfigBindings(const std::string& text, const std::string& path);

// The configuration file sway reads when started without --config, for this user.
std::string SwayDefaultConfigPath();
