#pragma once
// System-wide hotkeys on X11: passive key grabs on the root window through a connection of
// its own, read by a socket notifier (so presses arrive in every event loop of the GUI thread,
// nested ones included, and no X error of ours reaches Qt's connection or ends the program).
#include "platform/HotKeyRegistrar.h"

#include <xcb/xcb.h>

#include <map>
#include <memory>
#include <set>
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
    RegistrationFailure LastFailure() const override { return lastFailure_; }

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
        unsigned modifiers = 0;
        unsigned key = 0;
        uint16_t modMask = 0;           // X modifier bits of Shift/Ctrl/Alt
        std::vector<xcb_keycode_t> keycodes;
        std::vector<Grab> grabs;        // held now; empty when the mapping left none to grab
    };

    std::vector<Grab> GrabsFor(const Entry& entry) const;
    void ComputeKeys(Entry& entry) const;
    bool ConflictsWithOthers(int id, const Entry& entry) const;
    bool GrabAll(Entry& entry);
    void UngrabAll(Entry& entry);
    void HandleEvent(const xcb_generic_event_t* event);
    void HandleKeyPress(const xcb_key_press_event_t* event);
    const int* Match(xcb_keycode_t keycode, uint16_t state) const;
    void Remap();
    void ScheduleQueuedEvents();
    void SetUpRawKeyReleases();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    std::unique_ptr<X11Keymap> keymap_;
    uint16_t lockMasks_[3] = {};  // CapsLock, NumLock, ScrollLock
    std::map<int, Entry> entries_;
    std::set<xcb_keycode_t> held_;  // keys of taken presses, until their release
    uint8_t xinputOpcode_ = 0;      // 0: no raw key events, every press counts
    bool drainScheduled_ = false;
    RegistrationFailure lastFailure_ = RegistrationFailure::TakenElsewhere;
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QObject> popupFilter_;
};
