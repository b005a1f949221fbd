/*
 * Checks how X11Keymap maps between keycodes, keysyms and virtual keys by running it against a
 * live X server. Both tests start a server, connect a client to it and switch layouts with
 * setxkbmap. A new keymap is built after each switch, and expected keycodes are mostly looked up
 * through the client, so they follow the layout in force.
 */
#include "desktop/x11/X11Keymap.h"

#include "X11TestServer.h"
#include "platform/Cp1252.h"

#include <xkbcommon/xkbcommon-x11.h>

#include <gtest/gtest.h>

namespace {

TEST(X11KeymapTest, KeysFollowTheLayout) {
    X11TestServer server;
    ASSERT_TRUE(server.Running());
    X11TestClient client(server.Display());
    {
        X11Keymap us(client.Connection);
        ASSERT_FALSE(us.Empty());
        EXPECT_EQ(us.VirtualKeyOf(client.Keycode(XK_1)), '1');  // never "!"
        EXPECT_EQ(us.VirtualKeyOf(client.Keycode(XK_KP_1)), 0x61u);
        // KP_1 and KP_End sit on one keypad key, so both lookups must give the same virtual key;
        // the separate End key keeps its own.
        EXPECT_EQ(us.VirtualKeyOf(client.Keycode(XK_KP_End)), 0x61u);
        EXPECT_EQ(us.VirtualKeyOf(client.Keycode(XK_End)), 0x23u);
        EXPECT_EQ(us.KeycodesOf('A'), std::vector<xcb_keycode_t>{client.Keycode(XK_a)});
        EXPECT_EQ(us.NumLockMask(), XCB_MOD_MASK_2);
        EXPECT_EQ(us.AltMask(), XCB_MOD_MASK_1);
        EXPECT_EQ(LayoutKeyName(us, 0xBA), ";");
        EXPECT_EQ(LayoutKeyName(us, 0xDE), "'");
    }
    ASSERT_EQ(server.Run("setxkbmap", {"de"}), 0);
    X11Keymap de(client.Connection);
    // A virtual key's name depends on the layout: 0xBA was ";" under the US layout and is "Ü"
    // here.
    const std::pair<unsigned, const char*> names[] = {{0xBA, "Ü"}, {0xC0, "Ö"}, {0xDE, "Ä"}, {0xDB, "ß"},
                                                      {0xBB, "+"}, {0xBF, "#"}, {0xBC, ","}, {'Z', "Z"}};
    for (const auto& [vk, name] : names) EXPECT_EQ(LayoutKeyName(de, vk), Cp(name)) << std::hex << vk;
    EXPECT_EQ(de.VirtualKeyOf(client.Keycode(XK_udiaeresis)), 0xBAu);
    EXPECT_EQ(de.KeycodesOf('Z'), std::vector<xcb_keycode_t>{client.Keycode(XK_z)});
}

TEST(X11KeymapTest, XkbKeymapGivesTheFirstGroupFirst) {
    X11TestServer server;
    ASSERT_TRUE(server.Running());
    X11TestClient client(server.Display());
    // libxkbcommon-x11 needs the XKB extension set up on a connection before it can read a keymap
    // from it.
    ASSERT_TRUE(xkb_x11_setup_xkb_extension(client.Connection, 1, 0, XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr,
                                            nullptr, nullptr, nullptr));
    // The keys (evdev keycodes) that a US layout calls y and z; German swaps them.
    const xcb_keycode_t usY = 29, usZ = 52;
    ASSERT_EQ(server.Run("setxkbmap", {"-layout", "de,us"}), 0);
    const X11Keymap keymap = X11Keymap::FromXkb(client.Connection);
    ASSERT_FALSE(keymap.Empty());
    // A group takes four columns here, so the second group's first level is column 1 * 4 + 0 = 4.
    EXPECT_EQ(keymap.Keysym(usY, 0), uint32_t(XK_z));
    EXPECT_EQ(keymap.Keysym(usY, 1), uint32_t(XK_Z));
    EXPECT_EQ(keymap.Keysym(usY, 4), uint32_t(XK_y));  // the second group's first level
    // Keycode 52 also gives z, but only in the second group; the first group's key must win alone.
    EXPECT_EQ(keymap.KeycodesOf('Z'), std::vector<xcb_keycode_t>{usY});
    EXPECT_EQ(keymap.KeycodesOf('Y'), std::vector<xcb_keycode_t>{usZ});
    EXPECT_EQ(keymap.SuperMask(), XCB_MOD_MASK_4);
    EXPECT_EQ(keymap.AltMask(), XCB_MOD_MASK_1);

    // A first group without Latin letters: the letter's key is that of a later group.
    ASSERT_EQ(server.Run("setxkbmap", {"-layout", "ru,us"}), 0);
    const X11Keymap russian = X11Keymap::FromXkb(client.Connection);
    EXPECT_EQ(russian.KeycodesOf('Z'), std::vector<xcb_keycode_t>{usZ});
}

}  // namespace
