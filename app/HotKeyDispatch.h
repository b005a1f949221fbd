#pragma once
// The hotkeys' life with the system while the program runs: each gets an identifier (a global
// atom) and its combination registered under it, a press starts every hotkey registered under
// the pressed identifier, and the tray menu holds one item per hotkey. Needs no window: the
// menu is any menu, so tests drive it directly.
//
// Work is done only for what changed: a registration pass that finds a hotkey's combination as
// it was does nothing for it, and a hotkey whose combination another hotkey of the list holds
// waits on that holder (a map from combination to holder) instead of asking the system again.
// The menu's hotkey items are the rows of one list at the end of the menu (TrayHotKeyList),
// laid out when the menu is first about to show and then kept in step one by one.
#include "app/TrayHotKeyList.h"
#include "desktop/HotKeyRegistrar.h"
#include "hotkeys/ShortCut.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QMenu;
class QWidgetAction;
class THotZabro;
class TIDList;

class HotKeyDispatch {
public:
    // Why a hotkey's combination does not work.
    enum class Failure : uint8_t {
        None,              // registered, or there is no combination to register
        NoIdentifier,      // the atom table is full
        TakenByHotKey,     // another hotkey of the list holds the combination
        TakenElsewhere,    // another program holds it
        TakenByDesktop,    // the desktop's shortcuts or the user's own bindings there use it
        KeyNotOnKeyboard,  // no key of the keyboard gives it
        Unavailable,       // no system-wide hotkeys in this session
        TypingKey,         // a typing key without Ctrl, Alt or Super: never registered
        UnknownBits,       // the file's combination has bits no key or modifier has: never registered
    };

    // itemTriggered runs with the item's tag (the hotkey's ID) when the user picks a hotkey's
    // item in the menu. The items go at the end of menu.
    HotKeyDispatch(HotKeyRegistrar& registrar, QMenu& menu, std::function<void(int32_t tag)> itemTriggered);
    ~HotKeyDispatch();
    HotKeyDispatch(const HotKeyDispatch&) = delete;
    HotKeyDispatch& operator=(const HotKeyDispatch&) = delete;

    // An identifier for the hotkey (kept while it stays registered), then ApplyHotKeyEntry.
    void RegisterHotKeyEntry(THotZabro& hotkey);
    // Registers the hotkey's current combination under its identifier and names its menu item.
    void ApplyHotKeyEntry(THotZabro& hotkey);
    // The menu item, the registration and the identifier go.
    void UnregisterHotKeyEntry(THotZabro& hotkey);
    // Leaves every hotkey of list registered with its current combination (those that lost it
    // to another hotkey that has let it go get it now) and the others unregistered.
    // answersLater: a pass that starts with nothing registered (the start, a Reload) with a
    // registrar whose requests sent ahead work at once (SendsAhead) may leave its answers unread, so the server works
    // on the grabs while the caller goes on (lays out and paints the window); ReadAnswers files them. The registrations
    // take effect as the server handles them either way; only the hotkeys' marks wait. Every other call of this object
    // reads them first.
    void RegisterAllHotKeys(TIDList& list, bool answersLater = false);
    bool AnswersPending() const { return AnswersWaiting; }
    void ReadAnswers();
    void UnregisterAllHotKeys(TIDList& list);

    // The system's hotkey message: starts every hotkey of list registered under id.
    static void WMHotKey(TIDList& list, int id);

    // The key edit captures a combination (on) or stops (off). Unless the registrar holds back
    // the desktop's shortcuts itself, the combinations this dispatch holds are let go for the
    // time of the capture, so that pressing one reaches the key edit instead of starting its
    // hotkey; they come back when the capture ends. A combination another program took in
    // between is then marked as taken elsewhere. The hotkeys' marks do not change meanwhile.
    void SuspendForCapture(bool on);
    bool CaptureSuspended() const { return Capture == CaptureState::Suspended; }
    // Starts every hotkey of list whose ID is the menu item's tag.
    static void StartMenuItem(TIDList& list, int32_t tag);

    enum class Activation : uint8_t { Started, NoSuchHotKey, Ambiguous };
    // A request from outside (zabro --activate): starts the hotkey whose ID the text is in
    // decimal, else the one hotkey of that name (UTF-8; exactly, else ignoring case).
    static Activation Activate(TIDList& list, const std::string& nameOrId);

    // Lays out the menu's hotkey items if they are due; runs as the menu is about to show.
    void PrepareMenu();

    Failure FailureOf(const THotZabro& hotkey) const;
    // The failure in words for the user; empty for Failure::None.
    static QString FailureText(Failure failure);
    // Called when a hotkey's failure changes.
    std::function<void(const THotZabro&)> FailureChanged;

private:
    struct Entry {
        THotZabro* Record;  // null once removed; never read for a hotkey that left the list
        uint16_t Atom;
        TShortCut ShortCut;  // the combination last registered (or tried)
        Failure State;
        bool Holds;  // the registrar holds the combination for this hotkey
    };
    static_assert(sizeof(Entry) <= 16, "one compact record per hotkey");

    const Entry* EntryOf(const THotZabro& hotkey) const;
    Entry* EntryOf(const THotZabro& hotkey);
    // A new identifier for hotkey; 0 when the table has none left.
    uint16_t NewAtom(const THotZabro& hotkey);
    Entry& AddEntry(THotZabro& hotkey);
    void Register(Entry& entry);
    // The bookkeeping once the registrar holds the combination for entry.
    void Registered(Entry& entry, uint32_t combination);
    // Asks the registrar for the pass's registrations so far, in one batch, and files the answers.
    void SendBatch();
    // A pass's registrations that were not answered: tried again by the next pass, and what
    // went ahead to the registrar (sentAhead) is let go.
    void AbandonBatch(bool sentAhead);
    void Release(Entry& entry);
    void SetState(Entry& entry, Failure state);
    void Drop(Entry& entry);
    void Retry(Entry& entry, std::unordered_set<uint32_t>& triedElsewhere);
    void RefusedLater(int id, RegistrationFailure why);
    void Forget(Entry& entry);
    bool RetryInPlace(TIDList& list);
    void Reconcile(TIDList& list);
    void Compact();
    void AddMenuItem(const Entry& entry);
    void RemoveMenuItem(const THotZabro& hotkey);
    void MenuRowsChanged();
    void HandOverFreed();

    HotKeyRegistrar& Registrar;
    QMenu& Menu;
    std::function<void(int32_t tag)> ItemTriggered;

    std::vector<Entry> Entries;  // in the order of registering: the menu's order; a hotkey's slot is its place
    size_t Removed = 0;
    // Combination (modifiers << 16 | key) → the hotkey holding it; identifier → the same.
    std::unordered_map<uint32_t, const THotZabro*> Holders;
    std::unordered_map<uint16_t, const THotZabro*> AtomHolders;
    // A holder let its combination go: the hotkeys waiting for one look at the next pass.
    bool ReleasedSincePass = false;
    // Combinations let go by the operation under way, for HandOverFreed.
    std::vector<uint32_t> Freed;
    bool InPass = false;
    // A pass, or the filing of its answers, under way: HandOverFreed leaves what it frees to it.
    struct PassUnderWay {
        HotKeyDispatch& Dispatch;
        explicit PassUnderWay(HotKeyDispatch& dispatch);
        ~PassUnderWay();
    };
    bool RetryWaiting = true;
    bool AtomsFull = false;  // the atom table refused an identifier in this pass
    bool PassRunning = false;
    // During a pass the registrations are collected and sent together (SendBatch): the slot
    // and combination of each; a hotkey whose combination an earlier one of the batch asks
    // for follows that one's answer (it is taken by that hotkey, or fails the same way).
    struct Pending {
        uint32_t Slot;
        uint32_t Combination;
    };
    std::vector<Pending> Batch;
    // The registrar's requests of Batch, in its order.
    std::vector<HotKeyRegistrar::Registration> Requests;
    // A pass that starts with nothing registered hands each request to the registrar as it
    // comes (SendAhead), so the server works on the grabs while the pass goes on.
    bool SendingAhead = false;
    bool AnswersWaiting = false;  // the batch of a pass that left its answers for ReadAnswers
    std::unordered_set<uint32_t> BatchCombinations;
    std::unordered_set<uint16_t> BatchAtoms;
    std::vector<uint32_t> Followers;  // slots
    // While set, Release collects the identifiers to let go here instead of one call each.
    std::vector<int>* Unregistering = nullptr;
    enum class CaptureState : uint8_t { None, Blocked, Suspended };
    CaptureState Capture = CaptureState::None;

    TrayHotKeyModel MenuRows;
    QWidgetAction* MenuList = nullptr;   // owned by the menu
    TrayHotKeyView* MenuView = nullptr;  // owned by MenuList
    QMetaObject::Connection AboutToShow;
    bool MenuBuilt = false;
    bool MenuStale = false;  // the items no longer follow Entries: laid anew at the next showing
};
