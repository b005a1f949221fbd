// What the GNOME and sway registrars read as the desktop's own bindings: sway's configuration
// with its variables, blocks, modes, includes and continued lines, and GNOME's accelerator
// texts; and the texts they write for a combination.
#include "desktop/HotKeyRegistrar.h"
#include "desktop/gnome/GnomeHotKeyRegistrar.h"
#include "desktop/sway/SwayConfig.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <map>
#include <string>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;

struct FakeFiles {
    std::map<std::string, std::string> Files;

    SwayConfigFiles Access() {
        return {[this](const std::string& path) -> std::optional<std::string> {
                    const auto found = Files.find(path);
                    if (found == Files.end()) return std::nullopt;
                    return found->second;
                },
                [this](const std::string& pattern) {
                    // "*" at the end matches every file of the folder, as glob would.
                    std::vector<std::string> paths;
                    const bool star = !pattern.empty() && pattern.back() == '*';
                    const std::string prefix = star ? pattern.substr(0, pattern.size() - 1) : pattern;
                    for (const auto& [path, text] : Files)
                        if (star ? path.rfind(prefix, 0) == 0 : path == pattern) paths.push_back(path);
                    return paths;
                }};
    }
};

SwayCombination Combo(unsigned modifiers, uint32_t keysym) { return {modifiers, keysym}; }

}  // namespace

TEST(SwayConfig, BindingsOfTheDefaultModeWithVariablesBlocksAndIncludes) {
    FakeFiles files;
    files.Files["/home/u/.config/sway/config.d/10-keys"] = "bindsym $mod+F2 exec a\nbindcode Mod1+38 exec b\n";
    // An include of the including file: read once, no endless chain.
    files.Files["/home/u/.config/sway/config.d/20-loop"] =
        "include /home/u/.config/sway/config\nbindsym Ctrl+F3 exec c\n";
    const std::string config = files.Files["/home/u/.config/sway/config"] =
        "# bindsym Ctrl+x exec commented\n"
        "set $m Mod1\n"
        "set $mod Mod4\n"
        "bindsym $mod+Return exec term\n"
        "bindsym --release --no-repeat $m+Shift+k exec k\n"
        "bindsym CTRL+ALT+J exec upper\n"
        "bindsym Ctrl+\\\n"
        "   Mod1+l exec continued\n"
        "bindsym {\n"
        "  $mod+1 workspace 1\n"
        "}\n"
        "mode \"resize\" {\n"
        "  bindsym Ctrl+Mod1+h resize shrink\n"
        "}\n"
        "bindsym Foo+x exec unknown-modifier\n"
        "bindsym\n"
        "include config.d/*\n";
    const auto bindings = SwayConfigBindings(config, "/home/u/.config/sway/config", files.Access());
    const std::set<SwayCombination> expected = {
        Combo(MOD_WIN, XKB_KEY_Return), Combo(MOD_ALT | MOD_SHIFT, XKB_KEY_k),
        Combo(CtrlAlt, XKB_KEY_j),      Combo(CtrlAlt, XKB_KEY_l),
        Combo(MOD_WIN, XKB_KEY_1),      Combo(MOD_WIN, XKB_KEY_F2),
        Combo(MOD_ALT, XKB_KEY_a),      Combo(MOD_CONTROL, XKB_KEY_F3),
    };
    EXPECT_EQ(bindings, expected);
}

TEST(SwayConfig, TheTextsZabroBindsAndTheirCombinations) {
    // clang-format off
    const struct { unsigned Modifiers; unsigned Key; const char* Bindsym; uint32_t Keysym; } cases[] = {
        {CtrlAlt, 'J', "Ctrl+Mod1+j", XKB_KEY_j},
        {MOD_SHIFT, 0x74, "Shift+F5", XKB_KEY_F5},
        {MOD_WIN | MOD_SHIFT, '1', "Mod4+Shift+1", XKB_KEY_1},  // the digit, not "exclam"
        {MOD_CONTROL, 0xBD, "Ctrl+minus", XKB_KEY_minus},
    };
    // clang-format on
    for (const auto& c : cases) {
        EXPECT_EQ(SwayBindsym(c.Modifiers, c.Key), c.Bindsym);
        const auto combination = SwayCombinationOf(c.Modifiers, c.Key);
        ASSERT_TRUE(combination);
        // What Zabro binds is what the configuration reader would find for the same text.
        EXPECT_EQ(SwayConfigBindings(std::string("bindsym ") + c.Bindsym + " nop", "/c", {}),
                  std::set<SwayCombination>{*combination});
        EXPECT_EQ(combination->Keysym, c.Keysym);
    }
    EXPECT_EQ(SwayBindsym(CtrlAlt, 0), "");
}

TEST(GnomeAccelerators, TextsAndWhatTheyHold) {
    // clang-format off
    const struct { const char* Text; unsigned Modifiers; uint32_t Keysym; } cases[] = {
        {"<Control><Alt>j", CtrlAlt, XKB_KEY_j},
        {"<Primary><Shift>F5", MOD_CONTROL | MOD_SHIFT, XKB_KEY_F5},
        {"<Super>Left", MOD_WIN, XKB_KEY_Left},
        {"<Shift><Super>Page_Up", MOD_SHIFT | MOD_WIN, XKB_KEY_Page_Up},
        {"<Ctrl><Alt>Delete", CtrlAlt, XKB_KEY_Delete},
        {"<Alt>F4", MOD_ALT, XKB_KEY_F4},
        {"<Super>J", MOD_WIN, XKB_KEY_j},
        {"XF86AudioMute", 0, XKB_KEY_XF86AudioMute},
        // Not accelerators: an empty or unset key, a path, an unknown modifier, an open bracket.
        {"", 0, 0}, {"/org/gnome/x/", 0, 0}, {"<Bogus>a", 0, 0}, {"<Control", 0, 0}, {"nosuchkey", 0, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto parsed = GnomeHotKeyRegistrar::ParseAccelerator(c.Text);
        EXPECT_EQ(parsed.second, c.Keysym) << c.Text;
        if (c.Keysym) {
            EXPECT_EQ(parsed.first, c.Modifiers) << c.Text;
        }
    }
    EXPECT_EQ(GnomeHotKeyRegistrar::Accelerator(CtrlAlt, 'J'), "<Control><Alt>j");
    EXPECT_EQ(GnomeHotKeyRegistrar::Accelerator(MOD_CONTROL | MOD_SHIFT, '2'), "<Shift><Control>2");
    EXPECT_EQ(GnomeHotKeyRegistrar::Accelerator(MOD_WIN, 0x74), "<Super>F5");
}
