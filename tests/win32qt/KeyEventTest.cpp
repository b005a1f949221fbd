#include "desktop/KeyCodes.h"

#include <gtest/gtest.h>
#include <QKeyEvent>

#include <initializer_list>

namespace {

struct Press {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    quint32 nativeVirtualKey;
    unsigned vk;
};

void ExpectKeys(std::initializer_list<Press> presses) {
    for (const auto& press : presses) {
        const QKeyEvent event(QEvent::KeyPress, press.qtKey, press.modifiers, 0, press.nativeVirtualKey, 0);
        EXPECT_EQ(VirtualKeyFromKeyEvent(event), press.vk)
            << std::hex << "Qt key " << press.qtKey << ", native " << press.nativeVirtualKey;
    }
}

}  // namespace

// On Windows the key of a key event is its native virtual key, whatever character the
// layout and the modifiers make of it.
TEST(Win32KeyEventTest, TheNativeVirtualKeyIsTheKey) {
    ExpectKeys({
        {Qt::Key_Exclam, Qt::ShiftModifier, '1', '1'},   // Shift+1 on a US layout
        {Qt::Key_Ampersand, Qt::NoModifier, '1', '1'},   // the 1 key of a French layout
        {Qt::Key_section, Qt::ShiftModifier, '3', '3'},  // Shift+3 on a German layout
        {Qt::Key_Odiaeresis, Qt::NoModifier, 0xC0, 0xC0},
        {Qt::Key_5, Qt::KeypadModifier, 0x65, 0x65},
        {Qt::Key_Home, Qt::KeypadModifier, 0x24, 0x24},  // keypad 7 without NumLock
        {Qt::Key_Shift, Qt::ShiftModifier, 0xA1, 0x10},  // right Shift
        {Qt::Key_Control, Qt::ControlModifier, 0xA2, 0x11},
        {Qt::Key_Alt, Qt::AltModifier, 0xA5, 0x12},
        {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, 0x7B, 0x7B},
    });
}

// Synthetic events carry no native key; an input method's key and an injected character
// name none either: the Qt key decides.
TEST(Win32KeyEventTest, WithoutANativeKeyTheQtKeyDecides) {
    ExpectKeys({
        {Qt::Key_A, Qt::NoModifier, 0, 'A'},
        {Qt::Key_Exclam, Qt::ShiftModifier, 0, '1'},
        {Qt::Key_7, Qt::KeypadModifier, 0, 0x67},
        {Qt::Key_unknown, Qt::NoModifier, 0xE5, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0xE7, 0},
        {Qt::Key_B, Qt::NoModifier, 0x1234, 'B'},
    });
}
