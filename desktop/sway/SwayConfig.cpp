/*
 * Collects the key combinations that a sway configuration binds in its default mode, and brings a
 * hotkey into the same form, modifier bits plus lower-case keysym, so that both can be compared.
 * One Reader goes through the text and, at each include, through the included files on the spot.
 * Its variables, open blocks and list of files already read are shared by them all, so the order
 * of lines counts: a variable holds only for what is read after its set.
 */
#include "desktop/sway/SwayConfig.h"

#include "desktop/HotKeyRegistrar.h"
#include "platform/x11/X11KeySyms.h"

#include <xkbcommon/xkbcommon.h>

#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// Deeper include chains than this are a loop or a mistake.
constexpr int MaxIncludeDepth = 16;
// A configuration is small; a larger file is not one.
constexpr std::streamoff MaxConfigBytes = 4 << 20;

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Quotes of either kind group blanks into a word and are dropped themselves: 'a b'c is the one
// word a bc. An opening quote already counts as a word, so "" yields an empty one.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    char quote = 0;
    bool inWord = false;
    for (char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

// Gives 0 for an unknown name, which callers take as failure. The bits from 0x100 up are for
// modifiers a hotkey of ours cannot have: SwayCombinationOf never sets them, so Caps+e is kept
// apart from plain e.
unsigned ModifierBit(const std::string& name) {
    // clang-format off
    static const std::map<std::string, unsigned> Bits = {
        {"shift", MOD_SHIFT}, {"ctrl", MOD_CONTROL}, {"control", MOD_CONTROL}, {"mod1", MOD_ALT}, {"alt", MOD_ALT},
        {"mod4", MOD_WIN}, {"super", MOD_WIN}, {"caps", 0x100}, {"lock", 0x100}, {"mod2", 0x200}, {"mod3", 0x400},
        {"mod5", 0x800},
    };
    // clang-format on
    const auto found = Bits.find(Lower(name));
    return found == Bits.end() ? 0 : found->second;
}

// bindcode's key codes through the default keymap (evdev codes + 8, as sway takes them).
uint32_t KeysymOfKeycode(uint32_t keycode) {
    // Compiled at the first call and kept until the process ends. The keymap holds its own
    // reference to the context, so the context can be released here.
    static const std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> Keymap = [] {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
        xkb_keymap* keymap =
            context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
        if (context) xkb_context_unref(context);
        return std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)>(keymap, &xkb_keymap_unref);
    }();
    if (!Keymap) return 0;
    const xkb_keysym_t* syms = nullptr;
    // First layout, first level: the symbol without Shift. Code 38 is evdev key 30 plus 8, which
    // is a on a US layout.
    if (xkb_keymap_key_get_syms_by_level(Keymap.get(), keycode, 0, 0, &syms) < 1) return 0;
    return xkb_keysym_to_lower(syms[0]);
}

// Each part before the last must be a known modifier, and one unknown word discards the whole
// combination. Mod4+Shift+e becomes MOD_WIN and MOD_SHIFT with the keysym of e.
std::optional<SwayCombination> ParseCombination(const std::string& text, bool byCode) {
    SwayCombination combination;
    std::stringstream parts(text);
    std::string part;
    std::vector<std::string> names;
    while (std::getline(parts, part, '+')) names.push_back(part);
    // Since '+' only separates here, the plus key has to be given by its name, plus.
    if (names.empty() || names.back().empty()) return std::nullopt;
    for (size_t i = 0; i + 1 < names.size(); ++i) {
        const unsigned bit = ModifierBit(names[i]);
        if (bit == 0) return std::nullopt;
        combination.Modifiers |= bit;
    }
    const std::string& key = names.back();
    if (byCode) {
        char* end = nullptr;
        const unsigned long code = std::strtoul(key.c_str(), &end, 10);
        // Rejects trailing characters, as in 38x; text without leading digits stops at its first
        // character and fails the same way.
        if (*end != '\0' || code == 0 || code > 0xffff) return std::nullopt;
        combination.Keysym = KeysymOfKeycode(static_cast<uint32_t>(code));
    } else {
        // Ignoring case and lowering the result makes E and e the same key, as SwayCombinationOf
        // does on its side.
        combination.Keysym = xkb_keysym_to_lower(xkb_keysym_from_name(key.c_str(), XKB_KEYSYM_CASE_INSENSITIVE));
    }
    if (combination.Keysym == XKB_KEY_NoSymbol) return std::nullopt;
    return combination;
}

// ~ and $NAME / ${NAME}; nothing else of a shell.
std::string ExpandPath(const std::string& pattern) {
    std::string out;
    size_t i = 0;
    if (pattern.rfind("~/", 0) == 0 || pattern == "~") {
        const char* home = std::getenv("HOME");
        out = home ? home : "";
        // Skips only the tilde; the slash after it is copied by the loop. A form like ~name is
        // left as it stands.
        i = 1;
    }
    while (i < pattern.size()) {
        if (pattern[i] == '$') {
            size_t start = i + 1, end = start;
            const bool braced = start < pattern.size() && pattern[start] == '{';
            if (braced) {
                end = pattern.find('}', start);
                // Without a closing brace the rest of the pattern stays unexpanded.
                if (end == std::string::npos) return out + pattern.substr(i);
                const char* value = std::getenv(pattern.substr(start + 1, end - start - 1).c_str());
                out += value ? value : "";
                i = end + 1;
                continue;
            }
            while (end < pattern.size() &&
                   (std::isalnum(static_cast<unsigned char>(pattern[end])) || pattern[end] == '_'))
                ++end;
            if (end == start) {
                out += '$';
                ++i;
                continue;
            }
            const char* value = std::getenv(pattern.substr(start, end - start).c_str());
            out += value ? value : "";
            i = end;
            continue;
        }
        out += pattern[i++];
    }
    return out;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // The minimum length of 1 keeps the root: /config gives / and not an empty string.
    return slash == std::string::npos ? std::string(".") : path.substr(0, std::max<size_t>(slash, 1));
}

class Reader {
public:
    Reader(const SwayConfigFiles& files) : Files(files) {}

    void File(const std::string& text, const std::string& path, int depth) {
        // The path is noted before its lines are read, so a file that includes itself, directly or
        // through others, ends here. This needs one spelling per file, hence the canonical paths
        // from GlobFiles.
        if (depth > MaxIncludeDepth || !Seen.insert(path).second) return;
        // Continued lines are one line.
        std::vector<std::string> lines;
        std::string pending;
        std::stringstream stream(text);
        std::string line;
        while (std::getline(stream, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A continued line goes on without its indentation.
            if (!pending.empty()) line = Trim(line);
            if (!line.empty() && line.back() == '\\') {
                pending += line.substr(0, line.size() - 1);
                continue;
            }
            lines.push_back(pending + line);
            pending.clear();
        }
        // A backslash at the end of the last line leaves text waiting; it still counts as a line.
        if (!pending.empty()) lines.push_back(pending);
        for (const std::string& raw : lines) Line(Trim(raw), path, depth);
    }

    std::set<SwayCombination> Bindings;

private:
    void Line(std::string line, const std::string& path, int depth) {
        if (line.empty() || line[0] == '#') return;
        if (line == "}") {
            if (!Blocks.empty()) Blocks.pop_back();
            return;
        }
        const bool opens = line.back() == '{';
        if (opens) line = Trim(line.substr(0, line.size() - 1));
        // Variables are replaced before the split into words, so a value with blanks can supply
        // several words.
        line = Substitute(line);
        std::vector<std::string> words = Words(line);
        // A block's words begin each of its lines ("bindsym {", "mode resize {").
        std::vector<std::string> full;
        // Inside "mode resize {" the line "bindsym e exec x" starts with mode and so adds no
        // binding, while inside "bindsym {" the line "Mod4+e exec x" becomes a full bindsym
        // command.
        for (const auto& block : Blocks) full.insert(full.end(), block.begin(), block.end());
        full.insert(full.end(), words.begin(), words.end());
        if (opens) {
            // Only this line's own words are stored, as the outer blocks add theirs above. An
            // entry is pushed even when there are no words, so that each "}" has one to remove.
            Blocks.push_back(words);
            return;
        }
        if (full.empty()) return;
        const std::string command = Lower(full[0]);
        if (command == "set" && full.size() >= 3 && full[1].size() > 1 && full[1][0] == '$') {
            std::string value;
            // The words are joined again with single blanks, their quotes already gone.
            for (size_t i = 2; i < full.size(); ++i) value += (i > 2 ? " " : "") + full[i];
            Variables[full[1]] = value;
        } else if (command == "include" && full.size() >= 2) {
            std::string pattern = ExpandPath(full[1]);
            // A relative include starts from the folder of the file that contains it, not from the
            // process's working directory.
            if (!pattern.empty() && pattern[0] != '/') pattern = FolderOf(path) + "/" + pattern;
            for (const std::string& included : Files.Expand(pattern))
                if (auto text = Files.Read(included)) File(*text, included, depth + 1);
        } else if (command == "bindsym" || command == "bindcode") {
            size_t i = 1;
            while (i < full.size() && full[i].rfind("--", 0) == 0) ++i;
            if (i < full.size())
                if (auto combination = ParseCombination(full[i], command == "bindcode")) Bindings.insert(*combination);
        }
        // "mode NAME bindsym ..." binds in another mode: no clash with the default one's.
    }

    // $variables, the longest name first, as sway does.
    std::string Substitute(std::string line) const {
        if (line.find('$') == std::string::npos) return line;
        // With $mod and $mod2 both set, replacing $mod first would turn $mod2 into the value of
        // $mod followed by a 2.
        std::vector<std::pair<std::string, std::string>> byLength(Variables.begin(), Variables.end());
        std::sort(byLength.begin(), byLength.end(),
                  [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        // "set $x ..." keeps its own name.
        const size_t from = Lower(line).rfind("set ", 0) == 0 ? line.find(' ', 4) : 0;
        for (const auto& [name, value] : byLength) {
            // A set without a value has no second blank, so the search starts at the line's end
            // and finds nothing. Going on after the inserted value keeps a value that contains its
            // own name from being replaced forever.
            for (size_t at = line.find(name, from == std::string::npos ? line.size() : from); at != std::string::npos;
                 at = line.find(name, at + value.size()))
                line.replace(at, name.size(), value);
        }
        return line;
    }

    const SwayConfigFiles& Files;
    std::set<std::string> Seen;
    std::map<std::string, std::string> Variables;
    std::vector<std::vector<std::string>> Blocks;
};

std::optional<std::string> ReadSmallFile(const std::string& path) {
    struct stat info {};
    // Checked before opening, because opening a named pipe could block until someone writes to it.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > MaxConfigBytes) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> GlobFiles(const std::string& pattern) {
    std::vector<std::string> paths;
    glob_t found{};
    // Canonical names, so that a file included twice under two names is read once.
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0)
        for (size_t i = 0; i < found.gl_pathc; ++i)
            if (char* real = realpath(found.gl_pathv[i], nullptr)) {
                paths.emplace_back(real);
                std::free(real);
            }
    globfree(&found);
    return paths;
}

}  // namespace

// Drops modifier bits other than these four and lowers the keysym, to match what ParseCombination
// builds; empty when the key has no keysym.
std::optional<SwayCombination> SwayCombinationOf(unsigned modifiers, unsigned key) {
    const uint32_t keysym = KeysymFromVirtualKey(key);
    if (keysym == 0) return std::nullopt;
    return SwayCombination{modifiers & (MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN), xkb_keysym_to_lower(keysym)};
}

// The modifier words are ones that ModifierBit maps back to the same flags. Empty when the key has
// no keysym or the keysym no name.
std::string SwayBindsym(unsigned modifiers, unsigned key) {
    const uint32_t keysym = KeysymFromVirtualKey(key);
    char name[64];
    if (keysym == 0 || xkb_keysym_get_name(keysym, name, sizeof name) <= 0) return {};
    std::string text;
    if (modifiers & MOD_WIN) text += "Mod4+";
    if (modifiers & MOD_CONTROL) text += "Ctrl+";
    if (modifiers & MOD_ALT) text += "Mod1+";
    if (modifiers & MOD_SHIFT) text += "Shift+";
    return text + name;
}

std::set<SwayCombination> SwayConfigBindings(const std::string& text, const std::string& path,
                                             const SwayConfigFiles& files) {
    Reader reader(files);
    reader.File(text, path, 0);
    return reader.Bindings;
}

std::set<SwayCombination> SwayConfigBindings(const std::string& text, const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    // A path that cannot be resolved is used as given.
    const std::string canonical = real ? real : path;
    std::free(real);
    return SwayConfigBindings(text, canonical, SwayConfigFiles{ReadSmallFile, GlobFiles});
}

std::string SwayDefaultConfigPath() {
    const char* home = std::getenv("HOME");
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // An empty XDG_CONFIG_HOME counts as unset.
    const std::string config = configHome && *configHome ? configHome : std::string(home ? home : "") + "/.config";
    const std::string candidates[] = {
        std::string(home ? home : "") + "/.sway/config",
        config + "/sway/config",
        std::string(home ? home : "") + "/.i3/config",
        config + "/i3/config",
        "/etc/sway/config",
        "/etc/i3/config",
    };
    // The first readable candidate wins, so a file in the home folder comes before those in /etc.
    for (const std::string& candidate : candidates)
        if (access(candidate.c_str(), R_OK) == 0) return candidate;
    return "/etc/sway/config";
}
