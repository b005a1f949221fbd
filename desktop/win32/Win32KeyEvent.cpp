// The Windows side of VirtualKeyFromKeyEvent: the event's own virtual key, which the
// modifiers held do not change (Shift+1 is the key 1 on every layout).
#include "desktop/KeyCodes.h"

#include <QKeyEvent>

namespace {
constexpr quint32 VkLShift = 0xA0, VkRMenu = 0xA5;
constexpr quint32 VkProcessKey = 0xE5, VkPacket = 0xE7;
}  // namespace

unsigned VirtualKeyFromKeyEvent(const QKeyEvent& e) {
    const quint32 vk = e.nativeVirtualKey();
    // The left and right modifier keys are stored as the one key of either side.
    if (vk >= VkLShift && vk <= VkRMenu) return VK_SHIFT + (vk - VkLShift) / 2;
    // 0 for a synthetic event; an input method's key and an injected character name no key.
    if (vk != 0 && vk < 0xFF && vk != VkProcessKey && vk != VkPacket) return vk;
    return VirtualKeyFromQtKey(e.key(), e.modifiers().testFlag(Qt::KeypadModifier));
}
