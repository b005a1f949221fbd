#pragma once
// System-wide hotkeys on X11: passive key grabs on the root window through a connection of
// its own, read by a socket notifier (so presses arrive in every event loop of the GUI thread,
// nested ones included, and no X error of ours reaches Qt's connection or ends the program).
// A key stands for the virtual key of its first layout group's keysym, so a hotkey works in
// every group; Super is the modifier the modifier map binds the Super keys to.
#include "desktop/HotKeyRegistrar.h"

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

class QObject;
class QSocketNotifier;
class X11Keymap;

class X11HotKeyRegistrar : public HotKeyRegistrar {
public:
    // displayName: as for xcb_connect; nullptr uses $DISPLAY.
    explicit X11HotKeyRegistrar(const char* displayName = nullptr);
    ~X11HotKeyRegistrar() override;
    X11HotKeyRegistrar(const X11HotKeyRegistrar&) = delete;
    X11HotKeyRegistrar& operator=(const X11HotKeyRegistrar&) = delete;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;
    // The grabs of every registration are sent before any answer is read: one round trip for
    // the batch (and one more for the rare request that must wait for an earlier one's answer).
    void RegisterHotKeys(std::vector<Registration>& batch) override;
    // The grabs of the batch's first round go out as its requests come.
    void SendAhead(std::vector<Registration>& batch) override;
    bool SendsAhead() const override { return true; }
    void UnregisterHotKeys(const std::vector<int>& ids) override;
    RegistrationFailure LastFailure() const override { return LastFailureReason; }

    // False when no X server could be reached (every registration then fails).
    bool Connected() const;
    // Handles the events already received; the socket notifier calls it.
    void ProcessEvents();
    // A key press that reached one of the program's own popup menus, which hold the whole
    // keyboard while open, so no grab fires: dispatched like a grabbed press. True when taken.
    bool HandleOwnKeyPress(xcb_keycode_t keycode, uint16_t state, bool autoRepeat);

private:
    using Grab = std::pair<xcb_keycode_t, uint16_t>;  // keycode, exact modifier state
    struct Entry {
        unsigned Modifiers = 0;
        unsigned Key = 0;
        uint16_t ModMask = 0;  // X modifier bits of Shift/Ctrl/Alt/Super
        std::vector<xcb_keycode_t> Keycodes;
        std::vector<Grab> Grabs;  // held now; empty when the mapping left none to grab
    };

    // A request of a batch whose grabs are sent and not yet answered.
    struct Sent {
        size_t Index;  // in the batch
        int Id;
        Entry Wanted;
        std::vector<xcb_void_cookie_t> Cookies;  // one per grab of Wanted.Grabs
    };

    std::vector<Grab> GrabsFor(const Entry& entry) const;
    void ComputeKeys(Entry& entry) const;
    static bool Conflict(const Entry& a, const Entry& b);
    bool ConflictsWithOthers(int id, const Entry& entry) const;
    struct Round {
        std::vector<Sent> SentRequests;
        // What Conflict looks for among SentRequests, so that a request is checked against them
        // without a walk: their combinations (modifiers << 16 | key) and their keys
        // (X modifier mask << 8 | keycode).
        std::unordered_set<uint32_t> SentCombinations;
        std::unordered_set<uint32_t> SentKeys;
        std::vector<size_t> Later;
        // What the requests left for the next round would change (their new combination, and
        // the one their identifier gives up).
        std::vector<Entry> Blocked;
        std::set<int> BusyIds;
        // Of a round sent ahead: the requests it has taken, with their answers so far.
        std::vector<Registration> Requests;
    };
    // One round of a batch: requests that would have to see the answer of one sent in this round
    // are left in waiting for the next.
    void RegisterRound(std::vector<Registration>& batch, std::vector<size_t>& waiting);
    // Conflict(entry, s.Wanted) for any request s sent in round.
    static bool ConflictsWithSent(const Round& round, const Entry& entry);
    // Sends the request's grabs in round, or leaves it for a later round.
    void TakeRequest(std::vector<Registration>& batch, size_t index, Round& round);
    // Reads the answers of round's grabs and files them.
    void FinishRound(std::vector<Registration>& batch, Round& round);
    // A first round of SendAhead, answered by the next RegisterHotKeys.
    std::unique_ptr<Round> Ahead;
    // Answers a round sent ahead before the RegisterHotKeys of its batch (the grabs it made are
    // then held as any others). keepAnswers: events are handled meanwhile, and that
    // RegisterHotKeys may still come; else the caller's answers for it are lost.
    void SettleAhead(bool keepAnswers = false);
    // The requests of a round settled while events were handled, with their answers, for the
    // RegisterHotKeys of its batch.
    std::vector<Registration> Settled;
    bool GrabAll(Entry& entry);
    // flush false: the caller sends the requests on with its own round trip.
    void UngrabAll(Entry& entry, bool flush = true);
    // Every key grab of this connection, in one request (unsent until the next flush).
    void UngrabEverything();
    void HandleEvent(const xcb_generic_event_t* event);
    void HandleKeyPress(const xcb_key_press_event_t* event);
    void Released(xcb_keycode_t keycode);
    const int* Match(xcb_keycode_t keycode, uint16_t state) const;
    void Remap();
    void ScheduleQueuedEvents();
    void SetUpXkb();
    void SetUpRawKeyReleases();

    xcb_connection_t* Connection = nullptr;
    xcb_window_t Root = 0;
    std::unique_ptr<X11Keymap> Keymap;
    uint16_t LockMasks[3] = {};  // CapsLock, NumLock, ScrollLock
    std::map<int, Entry> Entries;
    // Keys of taken presses, until their release: a press of a key held here is its auto-repeat.
    std::set<xcb_keycode_t> Held;
    uint8_t XinputOpcode = 0;  // 0: no raw key events, so releases are unknown and every press counts
    uint8_t XkbEvent = 0;      // the first event code of XKB; 0 without it
    bool DrainScheduled = false;
    RegistrationFailure LastFailureReason = RegistrationFailure::TakenElsewhere;
    std::unique_ptr<QObject> Context;
    std::unique_ptr<QSocketNotifier> Notifier;
    std::unique_ptr<QObject> PopupFilter;
};
