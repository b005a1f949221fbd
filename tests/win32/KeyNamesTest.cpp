#include "platform/KeyNames.h"

#include <gtest/gtest.h>

namespace {

// Wine's default keyboard layout is the US one.
TEST(Win32KeyNames, NamesFromTheKeyboardLayout) {
    const std::pair<unsigned, const char*> cases[] = {
        {'A', "A"},      {'7', "7"},       {0x74, "F5"},  // VK_F5
        {0xBF, "/"},     {0xBA, ";"},                     // VK_OEM_2, VK_OEM_1
        {0x24, "Home"},  {0x2E, "Delete"},                // extended keys, not the keypad's
        {0x67, "Num 7"},                                  // VK_NUMPAD7
        {0, ""},         {0x100, ""},
    };
    for (const auto& [vk, name] : cases) EXPECT_EQ(KeyboardLayoutKeyName(vk), name) << vk;
}

}  // namespace
