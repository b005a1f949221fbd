#include "app/HotKeyDispatch.h"

#include "hotkeys/HotKeys.h"
#include "hotkeys/ShortCut.h"
#include "persist/ObjectList.h"
#include "platform/Cp1252.h"
#include "platform/GlobalAtoms.h"
#include "platform/HotKeyRegistrar.h"

#include <QAction>
#include <QMenu>

#include <string>
#include <utility>

namespace {
unsigned RegistrarModifiers(TShiftState shift) {
    unsigned modifiers = 0;
    if (shift & ssAlt) modifiers |= MOD_ALT;
    if (shift & ssCtrl) modifiers |= MOD_CONTROL;
    if (shift & ssShift) modifiers |= MOD_SHIFT;
    if (shift & ssWin) modifiers |= MOD_WIN;
    return modifiers;
}
}  // namespace

HotKeyDispatch::HotKeyDispatch(HotKeyRegistrar& registrar, QMenu& menu, std::function<void(QAction*)> itemTriggered)
    : Registrar(registrar), Menu(menu), ItemTriggered(std::move(itemTriggered)) {}

void HotKeyDispatch::RegisterHotKeyEntry(THotZabro& hotkey) {
    hotkey.Atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
    ApplyHotKeyEntry(hotkey);
}

void HotKeyDispatch::ApplyHotKeyEntry(THotZabro& hotkey) {
    uint16_t key = 0;
    TShiftState shift = 0;
    SplitShortCut(hotkey.ShortCut, key, shift);
    // Without an identifier (a full atom table) there is nothing to register under; the
    // hotkey stays reachable from the tray menu.
    if (hotkey.Atom != 0) {
        Registrar.DescribeHotKey(hotkey.Atom, hotkey.ID, FromCp1252(hotkey.Name).toStdString());
        Registrar.RegisterHotKey(hotkey.Atom, RegistrarModifiers(shift), key);
    }

    QAction* item = MenuItemOf(hotkey.ID);
    if (!item) {
        item = Menu.addAction(QString());
        item->setData(hotkey.ID);
        MenuItems.insert(hotkey.ID, item);
        QObject::connect(item, &QAction::triggered, &Menu, [this, item] { ItemTriggered(item); });
    }
    // A name with '&' would otherwise lose it to a mnemonic.
    item->setText(FromCp1252(hotkey.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void HotKeyDispatch::UnregisterHotKeyEntry(THotZabro& hotkey) {
    if (QAction* item = MenuItemOf(hotkey.ID)) {
        MenuItems.remove(hotkey.ID);
        Menu.removeAction(item);
        item->deleteLater();
    }
    if (hotkey.Atom != 0) {
        Registrar.UnregisterHotKey(hotkey.Atom);
        GlobalDeleteAtom(hotkey.Atom);
    }
}

void HotKeyDispatch::RegisterAllHotKeys(TIDList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) RegisterHotKeyEntry(*list.AtAs<THotZabro>(i));
}

void HotKeyDispatch::UnregisterAllHotKeys(TIDList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) UnregisterHotKeyEntry(*list.AtAs<THotZabro>(i));
}

void HotKeyDispatch::WMHotKey(TIDList& list, int id) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro* hotkey = list.AtAs<THotZabro>(i);
        if (hotkey->Atom != 0 && hotkey->Atom == id) hotkey->ExecuteHotKey();
    }
}

void HotKeyDispatch::StartMenuItem(TIDList& list, const QAction& item) {
    const int32_t id = item.data().toInt();
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro* hotkey = list.AtAs<THotZabro>(i);
        if (hotkey->ID == id) hotkey->ExecuteHotKey();
    }
}
