#pragma once
// A hotkey's combination in the two forms the Wayland side speaks: the trigger text of the
// GlobalShortcuts portal ("CTRL+ALT+E", "SHIFT+F5", "LOGO+E") and the Qt key code of KDE's
// global shortcut service, plus the check of a trigger that a portal reports as bound.
#include <string>

// modifiers: MOD_* bits; key: a Windows virtual-key code. Empty when the key has no name.
std::string PortalTrigger(unsigned modifiers, unsigned key);

// Qt key with Qt's modifier bits, as org.kde.KGlobalAccel takes it; 0 when the key has none.
// KDE matches what a press types: Shift with a key that is not a letter is the key's shifted
// symbol without Shift (Ctrl+Shift+2 on a US layout is Ctrl+@), looked up in the session's
// layout (KDE's keyboard setting, else the US layout).
int KdeKeyCode(unsigned modifiers, unsigned key);
// The same in the named XKB layout ("us", "de"); 0 also when the layout does not exist.
int KdeKeyCodeIn(const std::string& layout, unsigned modifiers, unsigned key);

// True when a portal's description of a bound trigger ("Ctrl+Alt+E", "<Control><Alt>e",
// "CTRL+ALT+E") names exactly this combination: the same modifiers and the same key.
bool TriggerNamesCombination(const std::string& description, unsigned modifiers, unsigned key);
