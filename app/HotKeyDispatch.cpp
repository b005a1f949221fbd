#include "app/HotKeyDispatch.h"

#include "desktop/HotKeyRegistrar.h"
#include "hotkeys/HotKeys.h"
#include "persist/ObjectList.h"
#include "platform/Cp1252.h"
#include "platform/GlobalAtoms.h"

#include <QMenu>
#include <QWidgetAction>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace {

// The walks over the whole list run at every activation: a hotkey list holds only hotkeys
// (its load checks each element), so no checked cast for each of them.
THotZabro* HotKeyAt(const TIDList& list, int32_t index) { return static_cast<THotZabro*>(list.At(index)); }

unsigned RegistrarModifiers(TShiftState shift) {
    unsigned modifiers = 0;
    if (shift & ssAlt) modifiers |= MOD_ALT;
    if (shift & ssCtrl) modifiers |= MOD_CONTROL;
    if (shift & ssShift) modifiers |= MOD_SHIFT;
    if (shift & ssWin) modifiers |= MOD_WIN;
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
    case RegistrationFailure::TakenByDesktop: return HotKeyDispatch::Failure::TakenByDesktop;
    case RegistrationFailure::TakenElsewhere: break;
    }
    return HotKeyDispatch::Failure::TakenElsewhere;
}

}  // namespace

HotKeyDispatch::HotKeyDispatch(HotKeyRegistrar& registrar, QMenu& menu, std::function<void(int32_t tag)> itemTriggered)
    : Registrar(registrar), Menu(menu), ItemTriggered(std::move(itemTriggered)) {
    MenuList = new QWidgetAction(&Menu);
    MenuView = new TrayHotKeyView(Menu, MenuRows, [this](int row) {
        if (ItemTriggered) ItemTriggered(MenuRows.TagAt(row));
    });
    MenuList->setDefaultWidget(MenuView);
    MenuList->setVisible(false);
    Menu.addAction(MenuList);
    AboutToShow = QObject::connect(&Menu, &QMenu::aboutToShow, &Menu, [this] { PrepareMenu(); });
    Registrar.RegistrationFailed = [this](int id, RegistrationFailure why) { RefusedLater(id, why); };
}

HotKeyDispatch::~HotKeyDispatch() {
    Registrar.RegistrationFailed = nullptr;
    // The registrar outlives this object; a suspended list's registrations end with it anyway.
    if (Capture == CaptureState::Blocked) Registrar.BlockForCapture(false);
    QObject::disconnect(AboutToShow);
    // The list reads the hotkeys through this object's rows.
    delete MenuList;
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
    case Failure::NoIdentifier: return QStringLiteral("Not registered: the system has no hotkey identifier left.");
    case Failure::TakenByHotKey:
        return QStringLiteral("Not registered: another hotkey of this list has the same combination.");
    case Failure::TakenElsewhere: return QStringLiteral("Not registered: another program holds this combination.");
    case Failure::TakenByDesktop:
        return QStringLiteral(
            "Not registered: the desktop holds this combination (its own shortcuts or one of "
            "yours in its settings).");
    case Failure::KeyNotOnKeyboard:
        return QStringLiteral("Not registered: no key of the current keyboard layout gives this key.");
    case Failure::Unavailable:
        return QStringLiteral(
            "Not registered: this session has no system-wide hotkeys; the tray menu still "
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

void HotKeyDispatch::Forget(Entry& entry) {
    entry.Holds = false;
    ReleasedSincePass = RetryWaiting = true;
    Freed.push_back(Combination(entry.ShortCut));
    if (auto holder = Holders.find(Combination(entry.ShortCut));
        holder != Holders.end() && holder->second == entry.Record)
        Holders.erase(holder);
    if (auto holder = AtomHolders.find(entry.Atom); holder != AtomHolders.end() && holder->second == entry.Record)
        AtomHolders.erase(holder);
}

void HotKeyDispatch::Release(Entry& entry) {
    if (!entry.Holds) return;
    Forget(entry);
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
    Registrar.DescribeHotKey(entry.Atom, hotkey.ID, FromCp1252(hotkey.Name).toStdString());
    // During a capture the combination is only noted as held; the end of the capture asks the
    // system for it.
    if (Capture != CaptureState::Suspended &&
        !Registrar.RegisterHotKey(entry.Atom, combination >> 16, combination & 0xFFFF))
        return SetState(entry, FailureOfRegistrar(Registrar.LastFailure()));
    // Two hotkeys of a foreign file may share an identifier: registering it moved it away
    // from the other one.
    if (auto shared = AtomHolders.find(entry.Atom); shared != AtomHolders.end() && shared->second != &hotkey) {
        if (auto other = Index.find(shared->second); other != Index.end()) {
            Entry& previous = Entries[other->second];
            previous.Holds = false;
            ReleasedSincePass = RetryWaiting = true;
            Holders.erase(Combination(previous.ShortCut));
            SetState(previous, Failure::TakenByHotKey);
        }
    }
    Holders[combination] = &hotkey;
    AtomHolders[entry.Atom] = &hotkey;
    entry.Holds = true;
    // Held only inside this process: nothing outside reaches it.
    SetState(entry, Registrar.SystemWide() ? Failure::None : Failure::Unavailable);
}

// The desktop refused a registration after RegisterHotKey had taken it: the hotkey holds
// nothing, and its row says why.
void HotKeyDispatch::RefusedLater(int id, RegistrationFailure why) {
    const auto holder = AtomHolders.find(uint16_t(id));
    if (holder == AtomHolders.end()) return;
    const auto found = Index.find(holder->second);
    if (found == Index.end()) return;
    Entry& entry = Entries[found->second];
    if (!entry.Holds) return;
    Forget(entry);
    SetState(entry, FailureOfRegistrar(why));
}

void HotKeyDispatch::HandOverFreed() {
    // A hotkey of the list that waits for a combination let go takes it now, not at the next
    // registration pass: the first waiting one in list order.
    while (!Freed.empty()) {
        const uint32_t combination = Freed.back();
        Freed.pop_back();
        if (combination == 0 || Holders.count(combination)) continue;
        for (Entry& entry : Entries) {
            if (!entry.Record || entry.State != Failure::TakenByHotKey || entry.Record->ShortCut != entry.ShortCut ||
                Combination(entry.ShortCut) != combination)
                continue;
            Register(entry);
            break;
        }
    }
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
    if (!entry->Holds || entry->ShortCut != hotkey.ShortCut) {
        Register(*entry);
    } else {
        // The same combination, perhaps a new name, which a desktop shows in its own settings.
        const uint32_t combination = Combination(hotkey.ShortCut);
        Registrar.DescribeHotKey(entry->Atom, hotkey.ID, FromCp1252(hotkey.Name).toStdString());
        if (Capture != CaptureState::Suspended)
            Registrar.RegisterHotKey(entry->Atom, combination >> 16, combination & 0xFFFF);
    }
    AddMenuItem(*entry);
    HandOverFreed();
}

void HotKeyDispatch::Drop(Entry& entry) {
    Release(entry);
    if (entry.Atom != 0) GlobalDeleteAtom(entry.Atom);
    Index.erase(entry.Record);
    entry.Record = nullptr;
    ++Removed;
}

void HotKeyDispatch::UnregisterHotKeyEntry(THotZabro& hotkey) {
    RemoveMenuItem(hotkey);
    if (Entry* entry = EntryOf(hotkey)) {
        Drop(*entry);
        HandOverFreed();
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
        // Once the table refused one identifier in this pass, it refuses the others too.
        if (AtomsFull) return;
        hotkey.Atom = entry.Atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
        if (entry.Atom == 0) {
            AtomsFull = true;
            return SetState(entry, Failure::NoIdentifier);
        }
        return Register(entry);
    }
    if (hotkey.ShortCut != entry.ShortCut) return Register(entry);
    switch (entry.State) {
    case Failure::None:
    case Failure::NoIdentifier:
    case Failure::Unavailable: return;
    case Failure::TakenByHotKey:
        // Waits on its holder: only once that has let the combination go is it tried again.
        if (RetryWaiting && !Holders.count(Combination(entry.ShortCut))) Register(entry);
        return;
    case Failure::KeyNotOnKeyboard:
        Register(entry);  // the mapping may have changed; no request reaches the server for it
        return;
    case Failure::TakenElsewhere:
    case Failure::TakenByDesktop: {
        const uint32_t combination = Combination(entry.ShortCut);
        if (Holders.count(combination)) return SetState(entry, Failure::TakenByHotKey);
        // Once per combination and pass: if it is free now, the first hotkey in list order takes it.
        if (triedElsewhere.insert(combination).second) Register(entry);
        return;
    }
    }
}

void HotKeyDispatch::RegisterAllHotKeys(TIDList& list) {
    // A pass tries every waiting hotkey itself.
    struct ClearFreed {
        std::vector<uint32_t>& Freed;
        ~ClearFreed() { Freed.clear(); }
    } clearFreed{Freed};
    Compact();
    RetryWaiting = ReleasedSincePass;
    ReleasedSincePass = false;
    AtomsFull = false;
    std::unordered_set<uint32_t> triedElsewhere;
    size_t next = 0;
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        THotZabro* hotkey = HotKeyAt(list, i);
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
    RetryWaiting = true;
    AtomsFull = false;
    std::unordered_set<const THotZabro*> present;
    present.reserve(size_t(list.Count()));
    for (int32_t i = 0; i < list.Count(); ++i) present.insert(HotKeyAt(list, i));
    bool dropped = false;
    for (Entry& entry : Entries)
        if (entry.Record && !present.count(entry.Record)) {
            // Gone from the list: its record may be freed, so only what the entry holds is used.
            Drop(entry);
            dropped = true;
        }
    if (dropped) {
        MenuRows.Reset({});
        MenuStale = true;
    }
    std::unordered_set<uint32_t> triedElsewhere;
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro& hotkey = *HotKeyAt(list, i);
        if (Entry* entry = EntryOf(hotkey))
            Retry(*entry, triedElsewhere);
        else
            RegisterHotKeyEntry(hotkey);
    }
}

void HotKeyDispatch::UnregisterAllHotKeys(TIDList& list) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro& hotkey = *HotKeyAt(list, i);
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
    Freed.clear();
    Removed = 0;
    // The rows go at once (their hotkeys are about to), and are laid anew for the next list
    // when the menu is next wanted.
    MenuRows.Reset({});
    MenuStale = true;
}

void HotKeyDispatch::MenuRowsChanged() {
    const int rows = MenuRows.rowCount();
    MenuList->setVisible(rows > 0);
    // The menu takes the list's new height at its next layout.
    if (rows <= TrayHotKeyView::MaxVisibleRows + 1) MenuList->setData(rows);
}

void HotKeyDispatch::AddMenuItem(const Entry& entry) {
    if (!MenuBuilt || MenuStale) return;
    if (MenuRows.FindRow(*entry.Record) >= 0) {
        MenuRows.Renamed(*entry.Record);
    } else {
        MenuRows.Append(*entry.Record);
        MenuRowsChanged();
    }
}

void HotKeyDispatch::RemoveMenuItem(const THotZabro& hotkey) {
    if (!MenuBuilt || MenuStale) return;
    MenuRows.Remove(hotkey);
    MenuRowsChanged();
}

void HotKeyDispatch::PrepareMenu() {
    if (MenuBuilt && !MenuStale) return;
    std::vector<THotZabro*> rows;
    rows.reserve(Entries.size() - Removed);
    for (const Entry& entry : Entries)
        if (entry.Record) rows.push_back(entry.Record);
    MenuRows.Reset(std::move(rows));
    MenuRowsChanged();
    MenuBuilt = true;
    MenuStale = false;
}

const TrayHotKeyModel& HotKeyDispatch::MenuItems() {
    PrepareMenu();
    return MenuRows;
}

void HotKeyDispatch::PickMenuItem(int row) {
    PrepareMenu();
    MenuView->Pick(row);
}

void HotKeyDispatch::SuspendForCapture(bool on) {
    if (on) {
        if (Capture != CaptureState::None) return;
        if (Registrar.BlockForCapture(true)) {
            Capture = CaptureState::Blocked;
            return;
        }
        Capture = CaptureState::Suspended;
        for (const Entry& entry : Entries)
            if (entry.Record && entry.Holds) Registrar.UnregisterHotKey(entry.Atom);
        return;
    }
    const CaptureState was = std::exchange(Capture, CaptureState::None);
    if (was == CaptureState::Blocked) Registrar.BlockForCapture(false);
    if (was != CaptureState::Suspended) return;
    for (Entry& entry : Entries)
        if (entry.Record && entry.Holds) Resume(entry);
}

void HotKeyDispatch::Resume(Entry& entry) {
    const uint32_t combination = Combination(entry.ShortCut);
    if (Registrar.RegisterHotKey(entry.Atom, combination >> 16, combination & 0xFFFF)) return;
    // Another program took it while the capture ran.
    Forget(entry);
    SetState(entry, FailureOfRegistrar(Registrar.LastFailure()));
}

void HotKeyDispatch::WMHotKey(TIDList& list, int id) {
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro* hotkey = HotKeyAt(list, i);
        if (hotkey->Atom != 0 && hotkey->Atom == id) hotkey->ExecuteHotKey();
    }
}

void HotKeyDispatch::StartMenuItem(TIDList& list, int32_t tag) {
    const int32_t id = tag;
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro* hotkey = HotKeyAt(list, i);
        if (hotkey->ID == id) hotkey->ExecuteHotKey();
    }
}

HotKeyDispatch::Activation HotKeyDispatch::Activate(TIDList& list, const std::string& nameOrId) {
    const bool decimal =
        !nameOrId.empty() && nameOrId.size() <= 10 && nameOrId.find_first_not_of("0123456789") == std::string::npos;
    if (decimal) {
        const long long id = std::stoll(nameOrId);
        for (int32_t i = 0; i < list.Count(); ++i) {
            THotZabro* hotkey = HotKeyAt(list, i);
            if (hotkey->ID == id) {
                hotkey->ExecuteHotKey();
                return Activation::Started;
            }
        }
    }
    // A name that cp1252 cannot hold is no hotkey's name.
    const std::optional<std::string> name = Utf8ToCp1252Exact(nameOrId);
    if (!name || name->empty()) return Activation::NoSuchHotKey;
    const QString wanted = FromCp1252(*name);
    auto unique = [&](bool ignoringCase) -> std::pair<THotZabro*, int> {
        THotZabro* found = nullptr;
        int count = 0;
        for (int32_t i = 0; i < list.Count(); ++i) {
            THotZabro* hotkey = HotKeyAt(list, i);
            if (ignoringCase ? FromCp1252(hotkey->Name).compare(wanted, Qt::CaseInsensitive) == 0
                             : hotkey->Name == *name) {
                found = hotkey;
                ++count;
            }
        }
        return {found, count};
    };
    auto [exact, exactCount] = unique(false);
    if (exactCount == 0) std::tie(exact, exactCount) = unique(true);
    if (exactCount > 1) return Activation::Ambiguous;
    if (exactCount == 0) return Activation::NoSuchHotKey;
    exact->ExecuteHotKey();
    return Activation::Started;
}
