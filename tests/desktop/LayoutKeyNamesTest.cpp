#include "desktop/x11/X11Keymap.h"
#include "platform/Cp1252.h"
#include "platform/KeyNames.h"
#include "platform/x11/X11KeySyms.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

namespace {

TEST(KeyNamesTest, KeysymCharactersAreUpperCasedInCp1252) {
    const std::pair<uint32_t, const char*> rows[] = {
        {XK_adiaeresis, "Ä"}, {XK_ssharp, "ß"},           {XK_ydiaeresis, "Ÿ"},
        {XK_EuroSign, "€"},   {0x01b9 /* scaron */, "Š"}, {0x1000101 /* ā, Unicode keysym */, ""},
        {XK_a, "A"},
    };
    for (const auto& [keysym, name] : rows) EXPECT_EQ(KeysymName(keysym), Cp(name)) << std::hex << keysym;
    EXPECT_GT(KeysymName(XK_dead_acute).size(), 1u);
    EXPECT_EQ(KeysymName(0), "");
}

// Without a display the platform library names the keys itself (a command-line program links
// no X library): exactly as the layout lookup names the US layout's keys.
TEST(KeyNamesTest, UsNamesAreTheLayoutLookupsOfTheUsKeysyms) {
    for (unsigned vk = 0; vk < 256; ++vk)
        EXPECT_EQ(UsKeyName(vk), KeysymName(KeysymFromVirtualKey(vk))) << std::hex << vk;
}

}  // namespace
