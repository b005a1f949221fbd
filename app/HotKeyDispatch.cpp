#include "app/HotKeyDispatch.h"

#include "hotkeys/HotKeys.h"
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
    return modifiers;
}

// Modifiers and key in one number; 0 when the shortcut has no key to register.
uint32_t Combination(TShortCut shortCut) {
    uint16_t key = 0;
    TShiftState shift = 0;
    SplitShortCut(shortCut, key, shift);
    return key == 0 ? 0 : RegistrarModifiers(shift) << 16 | key;
}

HotKeyDispatch::Failure FailureOfRegistrar(RegistrationFailure failure) {
    switch (failure) {
    case RegistrationFailure::KeyNotOnKeyboard: return HotKeyDispatch::Failure::KeyNotOnKeyboard;
    case RegistrationFailure::Unavailable: return HotKeyDispatch::Failure::Unavailable;
    case RegistrationFailure::TakenElsewhere: break;
    }
    return HotKeyDispatch::Failure::TakenElsewhere;
}

void SetCaption(QAction& item, const THotZabro& hotkey) {
    // A name with '&' would otherwise lose it to a mnemonic.
    item.setText(FromCp1252(hotkey.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

}  // namespace

HotKeyDispatch::HotKeyDispatch(HotKeyRegistrar& registrar, QMenu& menu, std::function<void(QAction*)> itemTriggered)
    : Registrar(registrar), Menu(menu), ItemTriggered(std::move(itemTriggered)) {
    AboutToShow = QObject::connect(&Menu, &QMenu::aboutToShow, &Menu, [this] { PrepareMenu(); });
}

HotKeyDispatch::~HotKeyDispatch() {
    QObject::disconnect(AboutToShow);
    for (QAction* item : std::as_const(Items)) QObject::disconnect(item, &QAction::triggered, &Menu, nullptr);
}

HotKeyDispatch::Entry* HotKeyDispatch::EntryOf(const THotZabro& hotkey) {
    const auto found = Index.find(&hotkey);
    return found == Index.end() ? nullptr : &Entries[found->second];
}

HotKeyDispatch::Failure HotKeyDispatch::FailureOf(const THotZabro& hotkey) const {
    const auto found = Index.find(&hotkey);
    return found == Index.end() ? Failure::None : Entries[found->second].State;
}

QString HotKeyDispatch::FailureText(Failure failure) {
    switch (failure) {
    case Failure::None: break;
    case Failure::NoIdentifier:
        return QStringLiteral("Not registered: the system has no hotkey identifier left.");
    case Failure::TakenByHotKey:
        return QStringLiteral("Not registered: another hotkey of this list has the same combination.");
    case Failure::TakenElsewhere:
        return QStringLiteral("Not registered: another program holds this combination.");
    case Failure::KeyNotOnKeyboard:
        return QStringLiteral("Not registered: no key of the current keyboard layout gives this key.");
    case Failure::Unavailable:
        return QStringLiteral("Not registered: this session has no system-wide hotkeys; the tray menu still "
                              "starts it.");
    }
    return {};
}

HotKeyDispatch::Entry& HotKeyDispatch::AddEntry(THotZabro& hotkey) {
    Index.emplace(&hotkey, uint32_t(Entries.size()));
    Entries.push_back({&hotkey, hotkey.ID, hotkey.Atom, 0, Failure::None, false});
    return Entries.back();
}

void HotKeyDispatch::SetState(Entry& entry, Failure state) {
    if (entry.State == state) return;
    entry.State = state;
    if (FailureChanged && entry.Record) FailureChanged(*entry.Record);
}

void HotKeyDispatch::Release(Entry& entry) {
    if (!entry.Holds) return;
    entry.Holds = false;
    if (auto holder = Holders.find(Combination(entry.ShortCut)); holder != Holders.end() && holder->second == entry.Record)
        Holders.erase(holder);
    if (auto holder = AtomHolders.find(entry.Atom); holder != AtomHolders.end() && holder->second == entry.Record)
        AtomHolders.erase(holder);
    Registrar.UnregisterHotKey(entry.Atom);
}

void HotKeyDispatch::Register(Entry& entry) {
    THotZabro& hotkey = *entry.Record;
    Release(entry);
    entry.ShortCut = hotkey.ShortCut;
    const uint32_t combination = Combination(hotkey.ShortCut);
    if (combination == 0) return SetState(entry, Failure::None);
    // Without an identifier there is nothing to register under; the tray menu still starts it.
    if (entry.Atom == 0) return SetState(entry, Failure::NoIdentifier);
    if (Holders.count(combination)) return SetState(entry, Failure::TakenByHotKey);
    if (!Registrar.RegisterHotKey(entry.Atom, combination >> 16, combination & 0xFFFF))
        return SetState(entry, FailureOfRegistrar(Registrar.LastFailure()));
    // Two hotkeys of a foreign file may share an identifier: registering it moved it away
    // from the other one.
    if (auto shared = AtomHolders.find(entry.Atom); shared != AtomHolders.end() && shared->second != &hotkey) {
        if (auto other = Index.find(shared->second); other != Index.end()) {
            Entry& previous = Entries[other->second];
            previous.Holds = false;
            Holders.erase(Combination(previous.ShortCut));
            SetState(previous, Failure::TakenByHotKey);
        }
    }
    Holders[combination] = &hotkey;
    AtomHolders[entry.Atom] = &hotkey;
    entry.Holds = true;
    SetState(entry, Failure::None);
}

void HotKeyDispatch::RegisterHotKeyEntry(THotZabro& hotkey) {
    Entry* entry = EntryOf(hotkey);
    // One reference to the atom while the hotkey is registered, released when it goes.
    if (!entry) {
        hotkey.Atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
        entry = &AddEntry(hotkey);
    } else if (entry->Atom == 0) {
        hotkey.Atom = entry->Atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
    }
    ApplyHotKeyEntry(hotkey);
}

void HotKeyDispatch::ApplyHotKeyEntry(THotZabro& hotkey) {
    Entry* entry = EntryOf(hotkey);
    if (!entry) entry = &AddEntry(hotkey);
    if (!entry->Holds || entry->ShortCut != hotkey.ShortCut) Register(*entry);
    AddMenuItem(*entry);
}

void HotKeyDispatch::Drop(Entry& entry) {
    Release(entry);
    if (entry.Atom != 0) GlobalDeleteAtom(entry.Atom);
    Index.erase(entry.Record);
    entry.Record = nullptr;
    ++Removed;
}

void HotKeyDispatch::UnregisterHotKeyEntry(THotZabro& hotkey) {
    RemoveMenuItem(hotkey.ID);
    if (Entry* entry = EntryOf(hotkey)) {
        Drop(*entry);
        Compact();
    } else if (hotkey.Atom != 0) {
        Registrar.UnregisterHotKey(hotkey.Atom);
        GlobalDeleteAtom(hotkey.Atom);
    }
}

void HotKeyDispatch::Compact() {
    if (Removed < 64 || Removed * 2 < Entries.size()) return;
    std::vector<Entry> kept;
    kept.reserve(Entries.size() - Removed);
    for (const Entry& entry : Entries)
        if (entry.Record) kept.push_back(entry);
    Entries = std::move(kept);
    Removed = 0;
    for (uint32_t i = 0; i < Entries.size(); ++i) Index[Entries[i].Record] = i;
}

void HotKeyDispatch::Retry(Entry& entry, std::unordered_set<uint32_t>& triedElsewhere) {
    THotZabro& hotkey = *entry.Record;
    if (entry.Atom == 0) {
        hotkey.Atom = entry.Atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
        if (entry.Atom == 0) return SetState(entry, Failure::NoIdentifier);
        return Register(entry);
    }
    if (hotkey.ShortCut != entry.ShortCut) return Register(entry);
    const uint32_t combination = Combination(entry.ShortCut);
    switch (entry.State) {
    case Failure::None:
    case Failure::NoIdentifier:
    case Failure::Unavailable:
        return;
    case Failure::TakenByHotKey:
        // Waits on its holder: only once that has let the combination go is it tried again.
        if (!Holders.count(combination)) Register(entry);
        return;
    case Failure::KeyNotOnKeyboard:
        Register(entry);  // the mapping may have changed; no request reaches the server for it
        return;
    case Failure::TakenElsewhere:
        if (Holders.count(combination)) return SetState(entry, Failure::TakenByHotKey);
        // Once per combination and pass: if it is free now, the first hotkey in list order takes it.
        if (triedElsewhere.insert(combination).second) Register(entry);
        return;
    }
}

void HotKeyDispatch::RegisterAllHotKeys(TIDList& list) {
    Compact();
    std::unordered_set<uint32_t> triedElsewhere;
    size_t next = 0;
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        THotZabro* hotkey = list.AtAs<THotZabro>(i);
        while (next < Entries.size() && !Entries[next].Record) ++next;
        // The list is the one of the last pass, in the same order: each hotkey is looked at in
        // place. Anything else (hotkeys added or removed behind our back, another list) is
        // matched up by Reconcile.
        if (next == Entries.size() || Entries[next].Record != hotkey) return Reconcile(list);
        Retry(Entries[next++], triedElsewhere);
    }
    while (next < Entries.size() && !Entries[next].Record) ++next;
    if (next != Entries.size()) Reconcile(list);
}

void HotKeyDispatch::Reconcile(TIDList& list) {
    std::unordered_set<const THotZabro*> present;
    present.reserve(size_t(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) present.insert(list.AtAs<THotZabro>(i));
    bool dropped = false;
    for (Entry& entry : Entries)
        if (entry.Record && !present.count(entry.Record)) {
            // Gone from the list: its record may be freed, so only what the entry holds is used.
            Drop(entry);
            dropped = true;
        }
    if (dropped) MenuStale = true;
    std::unordered_set<uint32_t> triedElsewhere;
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro& hotkey = *list.AtAs<THotZabro>(i);
        if (Entry* entry = EntryOf(hotkey))
            Retry(*entry, triedElsewhere);
        else
            RegisterHotKeyEntry(hotkey);
    }
}

void HotKeyDispatch::UnregisterAllHotKeys(TIDList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro& hotkey = *list.AtAs<THotZabro>(i);
        if (!EntryOf(hotkey) && hotkey.Atom != 0) {
            Registrar.UnregisterHotKey(hotkey.Atom);
            GlobalDeleteAtom(hotkey.Atom);
        }
    }
    for (Entry& entry : Entries)
        if (entry.Record) Drop(entry);
    Entries.clear();
    Index.clear();
    Holders.clear();
    AtomHolders.clear();
    Removed = 0;
    // The items are kept and laid anew for the next list when the menu is next wanted: taking
    // them out one by one costs a walk of the menu each.
    MenuStale = true;
}

void HotKeyDispatch::AddMenuItem(const Entry& entry) {
    if (!MenuBuilt || MenuStale) return;
    QAction* item = MenuItems.value(entry.ID, nullptr);
    if (!item) {
        item = new QAction(&Menu);
        item->setData(entry.ID);
        QObject::connect(item, &QAction::triggered, &Menu, [this, item] { ItemTriggered(item); });
        MenuItems.insert(entry.ID, item);
        Items.append(item);
        Menu.addAction(item);
    }
    SetCaption(*item, *entry.Record);
}

void HotKeyDispatch::RemoveMenuItem(int32_t id) {
    if (!MenuBuilt || MenuStale) return;
    if (QAction* item = MenuItems.take(id)) {
        Items.removeOne(item);
        Menu.removeAction(item);
        item->deleteLater();
    }
}

void HotKeyDispatch::PrepareMenu() {
    if (MenuBuilt && !MenuStale) return;
    // The existing items are taken over in order and only the rest is made or removed: a menu
    // walks its whole list of items for each item added or removed.
    MenuItems.clear();
    QList<QAction*> added;
    qsizetype used = 0;
    for (const Entry& entry : Entries) {
        if (!entry.Record) continue;
        if (QAction* item = MenuItems.value(entry.ID, nullptr)) {
            SetCaption(*item, *entry.Record);
            continue;
        }
        QAction* item = used < Items.size() ? Items[used] : nullptr;
        if (!item) {
            item = new QAction(&Menu);
            QObject::connect(item, &QAction::triggered, &Menu, [this, item] { ItemTriggered(item); });
            added.append(item);
        }
        ++used;
        item->setData(entry.ID);
        SetCaption(*item, *entry.Record);
        MenuItems.insert(entry.ID, item);
    }
    while (Items.size() > used) {
        QAction* item = Items.takeLast();
        Menu.removeAction(item);
        item->deleteLater();
    }
    Items.append(added);
    Menu.addActions(added);
    MenuBuilt = true;
    MenuStale = false;
}

QAction* HotKeyDispatch::MenuItemOf(int32_t id) {
    PrepareMenu();
    return MenuItems.value(id, nullptr);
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
