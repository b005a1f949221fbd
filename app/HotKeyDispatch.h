#pragma once
// The hotkeys' life with the system while the program runs: each gets an identifier (a global
// atom) and its combination registered under it, a press starts every hotkey registered under
// the pressed identifier, and the tray menu holds one item per hotkey. Needs no window: the
// menu is any menu, so tests drive it directly.
#include <QHash>

#include <cstdint>
#include <functional>

class HotKeyRegistrar;
class QAction;
class QMenu;
class THotZabro;
class TIDList;

class HotKeyDispatch {
public:
    // itemTriggered runs when the user picks a hotkey's item in the menu.
    HotKeyDispatch(HotKeyRegistrar& registrar, QMenu& menu, std::function<void(QAction*)> itemTriggered);

    // A new identifier for the hotkey, then ApplyHotKeyEntry.
    void RegisterHotKeyEntry(THotZabro& hotkey);
    // Registers the hotkey's current combination under its identifier and names its menu item.
    void ApplyHotKeyEntry(THotZabro& hotkey);
    // The menu item, the registration and the identifier go.
    void UnregisterHotKeyEntry(THotZabro& hotkey);
    void RegisterAllHotKeys(TIDList& list);
    void UnregisterAllHotKeys(TIDList& list);

    // The system's hotkey message: starts every hotkey of list registered under id.
    static void WMHotKey(TIDList& list, int id);
    // Starts every hotkey of list whose identifier the menu item carries.
    static void StartMenuItem(TIDList& list, const QAction& item);

    // The hotkey's menu item, or null.
    QAction* MenuItemOf(int32_t id) const { return MenuItems.value(id, nullptr); }

private:
    HotKeyRegistrar& Registrar;
    QMenu& Menu;
    std::function<void(QAction*)> ItemTriggered;
    // By the hotkey's tag: at most one item per tag, and a registration pass must not walk the
    // menu for each hotkey.
    QHash<int32_t, QAction*> MenuItems;
};
