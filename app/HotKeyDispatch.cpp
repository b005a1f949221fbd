#include "app/HotKeyDispatch.h"

#include "desktop/HotKeyRegistrar.h"
#include "hotkeys/HotKeys.h"
#include "persist/ObjectList.h"
#include "platform/Cp1252.h"
#include "platform/GlobalAtoms.h"
#include "platform/Log.h"

#include <QMenu>
#include <QScopeGuard>
#include <QWidgetAction>

#include <algorithm>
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
    MenuView->SetMenuItem(MenuList);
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

const HotKeyDispatch::Entry* HotKeyDispatch::EntryOf(const THotZabro& hotkey) const {
    const uint32_t slot = hotkey.RegistrationSlot;
    return slot < Entries.size() && Entries[slot].Record == &hotkey ? &Entries[slot] : nullptr;
}

HotKeyDispatch::Entry* HotKeyDispatch::EntryOf(const THotZabro& hotkey) {
    return const_cast<Entry*>(std::as_const(*this).EntryOf(hotkey));
}

HotKeyDispatch::Failure HotKeyDispatch::FailureOf(const THotZabro& hotkey) const {
    const Entry* entry = EntryOf(hotkey);
    return entry ? entry->State : Failure::None;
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
    case Failure::TypingKey:
        return QStringLiteral(
            "Not registered: a key used for typing needs Ctrl, Alt or Super, or it would be taken from "
            "every program.");
    case Failure::UnknownBits:
        return QStringLiteral("Not registered: the file gives this combination bits that no key or modifier has.");
    }
    return {};
}

HotKeyDispatch::Entry& HotKeyDispatch::AddEntry(THotZabro& hotkey) {
    hotkey.RegistrationSlot = uint32_t(Entries.size());
    Entries.push_back({&hotkey, hotkey.Atom, 0, Failure::None, false});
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
    if (Unregistering)
        Unregistering->push_back(entry.Atom);
    else
        Registrar.UnregisterHotKey(entry.Atom);
}

void HotKeyDispatch::Register(Entry& entry) {
    THotZabro& hotkey = *entry.Record;
    Release(entry);
    entry.ShortCut = hotkey.ShortCut;
    const uint32_t combination = Combination(hotkey.ShortCut);
    if (combination == 0) return SetState(entry, Failure::None);
    // Such a combination would swallow typing everywhere, or is none a key can give.
    switch (CheckShortCut(hotkey.ShortCut)) {
    case ShortCutProblem::None: break;
    case ShortCutProblem::TypingKeyAlone: return SetState(entry, Failure::TypingKey);
    case ShortCutProblem::UnknownBits: return SetState(entry, Failure::UnknownBits);
    }
    // Without an identifier there is nothing to register under; the tray menu still starts it.
    if (entry.Atom == 0) return SetState(entry, Failure::NoIdentifier);
    if (Holders.count(combination)) return SetState(entry, Failure::TakenByHotKey);
    if (PassRunning && Capture != CaptureState::Suspended) {
        const uint32_t slot = uint32_t(&entry - Entries.data());
        // Marked at once with what it will be unless that request fails (then it follows that
        // failure): a pass whose answers come later does not change every such row afterwards.
        if (BatchCombinations.count(combination)) {
            Followers.push_back(slot);
            return SetState(entry, Failure::TakenByHotKey);
        }
        // An identifier asked for twice: the first request is answered before the second is made.
        if (BatchAtoms.count(entry.Atom)) {
            SendBatch();
            return Register(Entries[slot]);
        }
        Registrar.DescribeHotKey(entry.Atom, hotkey.ID, FromCp1252(ShownText(hotkey.Name)).toStdString());
        Batch.push_back({slot, combination});
        Requests.push_back({entry.Atom, combination >> 16, combination & 0xFFFF, false, {}});
        BatchCombinations.insert(combination);
        BatchAtoms.insert(entry.Atom);
        if (SendingAhead) Registrar.SendAhead(Requests);
        // Taking an identifier from another hotkey frees that one's combination for the rest of
        // the pass, which must see it: answered at once (only foreign files share identifiers).
        if (auto shared = AtomHolders.find(entry.Atom); shared != AtomHolders.end() && shared->second != &hotkey)
            SendBatch();
        return;
    }
    Registrar.DescribeHotKey(entry.Atom, hotkey.ID, FromCp1252(ShownText(hotkey.Name)).toStdString());
    // During a capture the combination is only noted as held; the end of the capture asks the
    // system for it.
    if (Capture != CaptureState::Suspended &&
        !Registrar.RegisterHotKey(entry.Atom, combination >> 16, combination & 0xFFFF))
        return SetState(entry, FailureOfRegistrar(Registrar.LastFailure()));
    Registered(entry, combination);
}

void HotKeyDispatch::Registered(Entry& entry, uint32_t combination) {
    const THotZabro& hotkey = *entry.Record;
    // Two hotkeys of a foreign file may share an identifier: registering it moved it away
    // from the other one.
    if (auto shared = AtomHolders.find(entry.Atom); shared != AtomHolders.end() && shared->second != &hotkey) {
        // Found by address alone (rare: only foreign files share identifiers).
        const auto other =
            std::find_if(Entries.begin(), Entries.end(), [&](const Entry& e) { return e.Record == shared->second; });
        if (other != Entries.end()) {
            Entry& previous = *other;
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

void HotKeyDispatch::SendBatch() {
    if (Batch.empty()) return;
    std::vector<HotKeyRegistrar::Registration> requests = std::move(Requests);
    Requests.clear();
    const std::vector<Pending> batch = std::move(Batch);
    const std::vector<uint32_t> followers = std::move(Followers);
    Batch.clear();
    Followers.clear();
    BatchCombinations.clear();
    BatchAtoms.clear();
    Registrar.RegisterHotKeys(requests);
    std::unordered_map<uint32_t, Failure> failures;  // combination → why its request failed
    for (size_t i = 0; i < batch.size(); ++i) {
        Entry& entry = Entries[batch[i].Slot];
        if (requests[i].Ok) {
            Registered(entry, batch[i].Combination);
        } else {
            const Failure failure = FailureOfRegistrar(requests[i].Failure);
            failures[batch[i].Combination] = failure;
            SetState(entry, failure);
        }
    }
    for (uint32_t slot : followers) {
        Entry& entry = Entries[slot];
        const uint32_t combination = Combination(entry.ShortCut);
        const auto failed = failures.find(combination);
        SetState(entry,
                 Holders.count(combination) || failed == failures.end() ? Failure::TakenByHotKey : failed->second);
    }
}

// The desktop refused a registration after RegisterHotKey had taken it: the hotkey holds
// nothing, and its row says why.
void HotKeyDispatch::RefusedLater(int id, RegistrationFailure why) {
    const auto holder = AtomHolders.find(uint16_t(id));
    if (holder == AtomHolders.end()) return;
    Entry* entry = EntryOf(*holder->second);
    if (!entry || !entry->Holds) return;
    Forget(*entry);
    SetState(*entry, FailureOfRegistrar(why));
}

void HotKeyDispatch::HandOverFreed() {
    // A hotkey of the list that waits for a combination let go takes it now, not at the next
    // registration pass: the first waiting one in list order.
    if (InPass) return;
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
    ReadAnswers();
    Entry* entry = EntryOf(hotkey);
    // One reference to the atom while the hotkey is registered, released when it goes.
    if (!entry) {
        hotkey.Atom = NewAtom(hotkey);
        entry = &AddEntry(hotkey);
    } else if (entry->Atom == 0) {
        hotkey.Atom = entry->Atom = NewAtom(hotkey);
    }
    ApplyHotKeyEntry(hotkey);
}

uint16_t HotKeyDispatch::NewAtom(const THotZabro& hotkey) {
    // Once the table refused one identifier in this pass, it refuses the others too.
    if (PassRunning && AtomsFull) return 0;
    const uint16_t atom = GlobalAddAtomA("THotZabro" + std::to_string(hotkey.ID));
    if (atom == 0 && PassRunning) AtomsFull = true;
    return atom;
}

void HotKeyDispatch::ApplyHotKeyEntry(THotZabro& hotkey) {
    ReadAnswers();
    Entry* entry = EntryOf(hotkey);
    if (!entry) entry = &AddEntry(hotkey);
    if (!entry->Holds || entry->ShortCut != hotkey.ShortCut) {
        Register(*entry);
    } else {
        // The same combination, perhaps a new name, which a desktop shows in its own settings.
        const uint32_t combination = Combination(hotkey.ShortCut);
        Registrar.DescribeHotKey(entry->Atom, hotkey.ID, FromCp1252(ShownText(hotkey.Name)).toStdString());
        if (Capture != CaptureState::Suspended)
            Registrar.RegisterHotKey(entry->Atom, combination >> 16, combination & 0xFFFF);
    }
    AddMenuItem(*entry);
    HandOverFreed();
}

void HotKeyDispatch::Drop(Entry& entry) {
    Release(entry);
    if (entry.Atom != 0) {
        GlobalDeleteAtom(entry.Atom);
        AtomsFull = false;
    }
    entry.Record = nullptr;
    ++Removed;
}

void HotKeyDispatch::UnregisterHotKeyEntry(THotZabro& hotkey) {
    ReadAnswers();
    RemoveMenuItem(hotkey);
    // The removed record is compacted away at the next pass, which sees every record left.
    if (Entry* entry = EntryOf(hotkey)) {
        Drop(*entry);
        HandOverFreed();
    } else if (hotkey.Atom != 0) {
        Registrar.UnregisterHotKey(hotkey.Atom);
        GlobalDeleteAtom(hotkey.Atom);
    }
}

void HotKeyDispatch::Compact() {
    // Only once a pass has seen every record that is left in the list: their slots are written.
    if (Removed < 64 || Removed * 2 < Entries.size()) return;
    std::vector<Entry> kept;
    kept.reserve(Entries.size() - Removed);
    for (const Entry& entry : Entries)
        if (entry.Record) {
            entry.Record->RegistrationSlot = uint32_t(kept.size());
            kept.push_back(entry);
        }
    Entries = std::move(kept);
    Removed = 0;
}

void HotKeyDispatch::Retry(Entry& entry, std::unordered_set<uint32_t>& triedElsewhere) {
    THotZabro& hotkey = *entry.Record;
    if (entry.Atom == 0) {
        if (AtomsFull) return;
        hotkey.Atom = entry.Atom = NewAtom(hotkey);
        if (entry.Atom == 0) return SetState(entry, Failure::NoIdentifier);
        return Register(entry);
    }
    if (hotkey.ShortCut != entry.ShortCut) return Register(entry);
    switch (entry.State) {
    case Failure::None:
    case Failure::NoIdentifier:
    case Failure::Unavailable:
    case Failure::TypingKey:
    case Failure::UnknownBits: return;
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
        // Once per combination and pass: if it is free now, the first hotkey in list order takes
        // it (one asked for in this pass's batch follows that request's answer).
        if (triedElsewhere.insert(combination).second || BatchCombinations.count(combination)) Register(entry);
        return;
    }
    }
}

HotKeyDispatch::PassUnderWay::PassUnderWay(HotKeyDispatch& dispatch) : Dispatch(dispatch) { Dispatch.InPass = true; }

HotKeyDispatch::PassUnderWay::~PassUnderWay() {
    Dispatch.InPass = false;
    Dispatch.Freed.clear();
}

void HotKeyDispatch::RegisterAllHotKeys(TIDList& list, bool answersLater) {
    ReadAnswers();
    // A pass tries every waiting hotkey itself, in list order.
    const PassUnderWay pass(*this);
    RetryWaiting = ReleasedSincePass;
    ReleasedSincePass = false;
    AtomsFull = false;
    struct Running {
        HotKeyDispatch& Dispatch;
        bool Deferred = false;
        explicit Running(HotKeyDispatch& dispatch) : Dispatch(dispatch) { Dispatch.PassRunning = true; }
        ~Running() {
            Dispatch.PassRunning = false;
            // Left over only when the pass failed (or for ReadAnswers).
            if (!Deferred) Dispatch.AbandonBatch(Dispatch.SendingAhead);
            Dispatch.SendingAhead = false;
        }
    } running(*this);
    // With nothing registered (the start, after a Reload) no request of the pass has to wait
    // for another call to the registrar.
    SendingAhead = std::none_of(Entries.begin(), Entries.end(), [](const Entry& entry) { return entry.Holds; });
    if (RetryInPlace(list)) {
        SendBatch();
        Compact();
    } else {
        // What the walk asked for is answered before Reconcile moves the records.
        SendBatch();
        Reconcile(list);
        // Only requests that went ahead and work already can wait: the registrar has every one.
        if (answersLater && SendingAhead && Registrar.SendsAhead() && !Batch.empty()) {
            running.Deferred = AnswersWaiting = true;
            return;
        }
        SendBatch();
    }
}

void HotKeyDispatch::ReadAnswers() {
    if (!AnswersWaiting) return;
    AnswersWaiting = false;
    // Left over only when the answers could not be read; let go once the filing has ended.
    const auto filed = qScopeGuard([this] { AbandonBatch(true); });
    const PassUnderWay filing(*this);
    SendBatch();
}

void HotKeyDispatch::AbandonBatch(bool sentAhead) {
    if (sentAhead && !Requests.empty()) {
        try {
            std::vector<int> ids;
            for (const HotKeyRegistrar::Registration& request : Requests) ids.push_back(request.Id);
            Registrar.UnregisterHotKeys(ids);
        } catch (const std::exception& e) {
            LogLine({"Zabro: the combinations of a failed registration pass could not be let go: ", e.what()});
        }
    }
    Requests.clear();
    for (const Pending& pending : Batch) Entries[pending.Slot].State = Failure::TakenElsewhere;
    for (uint32_t slot : Followers) Entries[slot].State = Failure::TakenElsewhere;
    Batch.clear();
    Followers.clear();
    BatchCombinations.clear();
    BatchAtoms.clear();
}

bool HotKeyDispatch::RetryInPlace(TIDList& list) {
    std::unordered_set<uint32_t> triedElsewhere;
    size_t next = 0;
    const int32_t count = list.Count();
    for (int32_t i = 0; i < count; ++i) {
        THotZabro* hotkey = HotKeyAt(list, i);
        while (next < Entries.size() && !Entries[next].Record) ++next;
        // The list is the one of the last pass, in the same order: each hotkey is looked at in
        // place. Anything else (hotkeys added or removed behind our back, another list) is
        // matched up by Reconcile.
        if (next == Entries.size() || Entries[next].Record != hotkey) return false;
        Retry(Entries[next++], triedElsewhere);
    }
    while (next < Entries.size() && !Entries[next].Record) ++next;
    return next == Entries.size();
}

void HotKeyDispatch::Reconcile(TIDList& list) {
    RetryWaiting = true;
    AtomsFull = false;
    const int32_t count = list.Count();
    // Which records are still in the list: each list hotkey marks its own record.
    std::vector<bool> present(Entries.size());
    size_t known = 0;
    // With no records yet (the start's pass) no hotkey has one: no walk for that.
    for (int32_t i = 0; i < count && !Entries.empty(); ++i)
        if (const Entry* entry = EntryOf(*HotKeyAt(list, i))) {
            known += !present[size_t(entry - Entries.data())];
            present[size_t(entry - Entries.data())] = true;
        }
    bool dropped = false;
    for (size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].Record && !present[i]) {
            // Gone from the list: its record may be freed, so only what the entry holds is used.
            Drop(Entries[i]);
            dropped = true;
        }
    present = {};
    // Every record left is in the list: safe to compact, and room for the list's new ones.
    Compact();
    Entries.reserve(Entries.size() + (size_t(count) - known));
    if (dropped) {
        MenuRows.Reset({});
        MenuStale = true;
    }
    std::unordered_set<uint32_t> triedElsewhere;
    for (int32_t i = 0; i < count; ++i) {
        THotZabro& hotkey = *HotKeyAt(list, i);
        if (Entry* entry = EntryOf(hotkey))
            Retry(*entry, triedElsewhere);
        else
            RegisterHotKeyEntry(hotkey);
    }
}

void HotKeyDispatch::UnregisterAllHotKeys(TIDList& list) {
    ReadAnswers();
    for (int32_t i = 0; i < list.Count(); ++i) {
        THotZabro& hotkey = *HotKeyAt(list, i);
        if (!EntryOf(hotkey) && hotkey.Atom != 0) {
            Registrar.UnregisterHotKey(hotkey.Atom);
            GlobalDeleteAtom(hotkey.Atom);
        }
    }
    // Let go together: one answer from the system for all of them.
    std::vector<int> ids;
    Unregistering = &ids;
    try {
        for (Entry& entry : Entries)
            if (entry.Record) Drop(entry);
    } catch (...) {
        Unregistering = nullptr;
        Registrar.UnregisterHotKeys(ids);
        throw;
    }
    Unregistering = nullptr;
    Registrar.UnregisterHotKeys(ids);
    Entries.clear();
    Entries.shrink_to_fit();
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

void HotKeyDispatch::SuspendForCapture(bool on) {
    ReadAnswers();
    if (on) {
        if (Capture != CaptureState::None) return;
        if (Registrar.BlockForCapture(true)) {
            Capture = CaptureState::Blocked;
            return;
        }
        Capture = CaptureState::Suspended;
        // Let go together: one answer from the system for all of them.
        std::vector<int> ids;
        for (const Entry& entry : Entries)
            if (entry.Record && entry.Holds) ids.push_back(entry.Atom);
        Registrar.UnregisterHotKeys(ids);
        return;
    }
    const CaptureState was = std::exchange(Capture, CaptureState::None);
    if (was == CaptureState::Blocked) Registrar.BlockForCapture(false);
    if (was != CaptureState::Suspended) return;
    // Asked for together, as a pass does.
    std::vector<HotKeyRegistrar::Registration> requests;
    std::vector<uint32_t> asked;
    for (uint32_t slot = 0; slot < Entries.size(); ++slot) {
        const Entry& entry = Entries[slot];
        if (!entry.Record || !entry.Holds) continue;
        const uint32_t combination = Combination(entry.ShortCut);
        requests.push_back({entry.Atom, combination >> 16, combination & 0xFFFF, false, {}});
        asked.push_back(slot);
    }
    Registrar.RegisterHotKeys(requests);
    for (size_t i = 0; i < requests.size(); ++i) {
        if (requests[i].Ok) continue;
        // Another program took it while the capture ran.
        Entry& entry = Entries[asked[i]];
        Forget(entry);
        SetState(entry, FailureOfRegistrar(requests[i].Failure));
    }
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
