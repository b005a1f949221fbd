#include "desktop/x11/X11HotKeyRegistrar.h"

#include "desktop/KeyboardLayoutSource.h"
#include "desktop/x11/X11Keymap.h"
#include "desktop/x11/XcbReply.h"

#include <xcb/xinput.h>
// xkb.h names a field "explicit".
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>

namespace {

constexpr unsigned VkLeftSuper = 0x5B;
constexpr unsigned VkRightSuper = 0x5C;

// Watches the key presses that reach the program's own popup menus (the tray menu).
class PopupKeyFilter : public QObject {
public:
    explicit PopupKeyFilter(X11HotKeyRegistrar& registrar) : Registrar(registrar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && QApplication::activePopupWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->nativeScanCode() != 0 && key->nativeScanCode() <= 255 &&
                Registrar.HandleOwnKeyPress(xcb_keycode_t(key->nativeScanCode()), uint16_t(key->nativeModifiers()),
                                            key->isAutoRepeat()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    X11HotKeyRegistrar& Registrar;
};

// A round trip: once it returns, the server has carried out every request sent before it.
void Sync(xcb_connection_t* connection) {
    OwnReply(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(const char* displayName) {
    int screenNumber = 0;
    Connection = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(Connection)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(Connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return;
    Root = screens.data->root;
    SetUpXkb();
    Remap();
    SetUpRawKeyReleases();

    Context = std::make_unique<QObject>();
    Notifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(Connection), QSocketNotifier::Read);
    QObject::connect(Notifier.get(), &QSocketNotifier::activated, Context.get(), [this] { ProcessEvents(); });
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        PopupFilter = std::make_unique<PopupKeyFilter>(*this);
        QCoreApplication::instance()->installEventFilter(PopupFilter.get());
    }
    ScheduleQueuedEvents();
}

X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    PopupFilter.reset();
    Notifier.reset();
    Context.reset();
    if (Connected()) {
        UngrabEverything();
        Sync(Connection);  // so the combinations are free for others once we are gone
    }
    xcb_disconnect(Connection);
}

bool X11HotKeyRegistrar::Connected() const { return Connection && Root && !xcb_connection_has_error(Connection); }

void X11HotKeyRegistrar::SetUpXkb() {
    // With XKB in use on a connection, the server tells it of keymap changes through XKB's own
    // events (a new layout through NewKeyboardNotify only), so they are asked for here.
    uint8_t firstEvent = 0;
    if (!xkb_x11_setup_xkb_extension(Connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &firstEvent, nullptr))
        return;
    const uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    const uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    if (auto error = OwnReply(
            xcb_request_check(Connection, xcb_xkb_select_events_aux_checked(Connection, XCB_XKB_ID_USE_CORE_KBD, events,
                                                                            0, 0, mapParts, mapParts, &details))))
        return;
    // A held key repeats its press alone, without a release in between that would make the
    // next repeat look like a new press.
    const uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    OwnReply(xcb_xkb_per_client_flags_reply(
        Connection, xcb_xkb_per_client_flags(Connection, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
        nullptr));
    XkbEvent = firstEvent;
}

void X11HotKeyRegistrar::SetUpRawKeyReleases() {
    // The X input extension's raw key events (version 2.1 and later) reach us whatever client
    // holds the keyboard and whichever window has the focus: they tell when a held key is let
    // go. (While our own grab holds the keyboard they do not come; the core release does.)
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(Connection, &xcb_input_id);
    if (!ext || !ext->present) return;
    auto version =
        OwnReply(xcb_input_xi_query_version_reply(Connection, xcb_input_xi_query_version(Connection, 2, 2), nullptr));
    if (!version || version->major_version < 2 || (version->major_version == 2 && version->minor_version < 1)) return;

    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } select = {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE};
    if (auto error = OwnReply(
            xcb_request_check(Connection, xcb_input_xi_select_events_checked(Connection, Root, 1, &select.head))))
        return;
    XinputOpcode = ext->major_opcode;
}

void X11HotKeyRegistrar::ComputeKeys(Entry& entry) const {
    entry.Keycodes = Keymap->KeycodesOf(entry.Key);
    entry.ModMask = 0;
    if (entry.Modifiers & MOD_SHIFT) entry.ModMask |= XCB_MOD_MASK_SHIFT;
    if (entry.Modifiers & MOD_CONTROL) entry.ModMask |= XCB_MOD_MASK_CONTROL;
    if (entry.Modifiers & MOD_ALT) entry.ModMask |= Keymap->AltMask();
    if (entry.Modifiers & MOD_WIN) entry.ModMask |= Keymap->SuperMask();
}

std::vector<X11HotKeyRegistrar::Grab> X11HotKeyRegistrar::GrabsFor(const Entry& entry) const {
    // A grab matches the exact modifier state, so grab every state of the three locks.
    std::vector<Grab> grabs;
    for (xcb_keycode_t keycode : entry.Keycodes)
        for (unsigned locks = 0; locks < 8; ++locks) {
            uint16_t state = entry.ModMask;
            for (int i = 0; i < 3; ++i)
                if (locks & (1u << i)) state |= LockMasks[i];
            grabs.emplace_back(keycode, state);
        }
    std::sort(grabs.begin(), grabs.end());
    grabs.erase(std::unique(grabs.begin(), grabs.end()), grabs.end());
    return grabs;
}

bool X11HotKeyRegistrar::Conflict(const Entry& entry, const Entry& other) {
    if (other.Modifiers == entry.Modifiers && other.Key == entry.Key) return true;
    if (other.ModMask != entry.ModMask || other.Grabs.empty()) return false;
    for (xcb_keycode_t keycode : entry.Keycodes)
        if (std::find(other.Keycodes.begin(), other.Keycodes.end(), keycode) != other.Keycodes.end()) return true;
    return false;
}

bool X11HotKeyRegistrar::ConflictsWithSent(const Round& round, const Entry& entry) {
    if (round.SentCombinations.count(entry.Modifiers << 16 | entry.Key)) return true;
    for (xcb_keycode_t keycode : entry.Keycodes)
        if (round.SentKeys.count(uint32_t(entry.ModMask) << 8 | keycode)) return true;
    return false;
}

bool X11HotKeyRegistrar::ConflictsWithOthers(int id, const Entry& entry) const {
    for (const auto& [otherId, other] : Entries)
        if (otherId != id && Conflict(entry, other)) return true;
    return false;
}

bool X11HotKeyRegistrar::GrabAll(Entry& entry) {
    // Every grab is checked: a combination another client holds fails with BadAccess, and then
    // the grabs made so far are rolled back.
    const std::vector<Grab> wanted = GrabsFor(entry);
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(wanted.size());
    for (const auto& [keycode, state] : wanted)
        cookies.push_back(
            xcb_grab_key_checked(Connection, 1, Root, state, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<Grab> made;
    bool failed = wanted.empty();
    for (size_t i = 0; i < cookies.size(); ++i) {
        if (OwnReply(xcb_request_check(Connection, cookies[i])))
            failed = true;
        else
            made.push_back(wanted[i]);
    }
    entry.Grabs = std::move(made);
    if (failed) UngrabAll(entry);
    ScheduleQueuedEvents();
    return !failed;
}

void X11HotKeyRegistrar::UngrabEverything() {
    // The server walks its whole list of the root window's grabs for every ungrab request, so
    // letting thousands go one by one costs it a time that grows with their square (a fifth of
    // a second for 800 combinations with their lock variants, seconds with more lock keys):
    // one request for every key and modifier state lets this connection's grabs go at once,
    // and no other client's.
    xcb_ungrab_key(Connection, XCB_GRAB_ANY, Root, XCB_MOD_MASK_ANY);
    for (auto& [id, entry] : Entries) entry.Grabs.clear();
}

void X11HotKeyRegistrar::UngrabAll(Entry& entry, bool flush) {
    for (const auto& [keycode, state] : entry.Grabs) xcb_ungrab_key(Connection, keycode, Root, state);
    entry.Grabs.clear();
    if (flush) xcb_flush(Connection);
}

bool X11HotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    std::vector<Registration> one{{id, modifiers, key, false, {}}};
    RegisterHotKeys(one);
    LastFailureReason = one[0].Failure;
    return one[0].Ok;
}

namespace {
bool SameRequest(const HotKeyRegistrar::Registration& a, const HotKeyRegistrar::Registration& b) {
    return a.Id == b.Id && a.Modifiers == b.Modifiers && a.Key == b.Key;
}

// The requests of a round sent ahead begin batch.
bool BeginsWith(const std::vector<HotKeyRegistrar::Registration>& batch,
                const std::vector<HotKeyRegistrar::Registration>& taken) {
    return taken.size() <= batch.size() && std::equal(taken.begin(), taken.end(), batch.begin(), SameRequest);
}

// The same for SendAhead, called once per request as the batch grows: the caller hands the same
// batch on (RegisterHotKeys checks it whole), so its last request taken is enough to tell a new
// batch, without a walk per request.
bool Continues(const std::vector<HotKeyRegistrar::Registration>& batch,
               const std::vector<HotKeyRegistrar::Registration>& taken) {
    return taken.size() <= batch.size() && (taken.empty() || SameRequest(taken.back(), batch[taken.size() - 1]));
}

// The answers of taken, the first requests of batch.
void CopyAnswers(const std::vector<HotKeyRegistrar::Registration>& taken,
                 std::vector<HotKeyRegistrar::Registration>& batch) {
    for (size_t i = 0; i < taken.size(); ++i) {
        batch[i].Ok = taken[i].Ok;
        batch[i].Failure = taken[i].Failure;
    }
}
}  // namespace

void X11HotKeyRegistrar::RegisterHotKeys(std::vector<Registration>& batch) {
    std::vector<size_t> waiting;
    if (!Settled.empty() && BeginsWith(batch, Settled)) {
        // Events came before the answers were asked for, and the round was answered then.
        CopyAnswers(Settled, batch);
        for (size_t i = Settled.size(); i < batch.size(); ++i) waiting.push_back(i);
        Settled.clear();
    } else if (Ahead && BeginsWith(batch, Ahead->Requests)) {
        // The first round went out as the batch grew: the answers so far, the rest of the
        // round, then the server's answers.
        std::unique_ptr<Round> round = std::move(Ahead);
        CopyAnswers(round->Requests, batch);
        for (size_t i = round->Requests.size(); i < batch.size(); ++i) TakeRequest(batch, i, *round);
        FinishRound(batch, *round);
        waiting = std::move(round->Later);
    } else {
        SettleAhead();
        Settled.clear();
        waiting.resize(batch.size());
        for (size_t i = 0; i < batch.size(); ++i) waiting[i] = i;
    }
    while (!waiting.empty()) RegisterRound(batch, waiting);
}

void X11HotKeyRegistrar::SendAhead(std::vector<Registration>& batch) {
    // What is not answered yet goes with the batch's RegisterHotKeys.
    if (!Settled.empty() && Continues(batch, Settled)) return;
    Settled.clear();
    if (Ahead && !Continues(batch, Ahead->Requests)) SettleAhead();
    if (!Ahead) Ahead = std::make_unique<Round>();
    for (size_t i = Ahead->Requests.size(); i < batch.size(); ++i) {
        Ahead->Requests.push_back(batch[i]);
        TakeRequest(Ahead->Requests, i, *Ahead);
    }
    // The server starts on them while the caller goes on.
    if (Connected()) xcb_flush(Connection);
}

void X11HotKeyRegistrar::SettleAhead(bool keepAnswers) {
    if (!Ahead) return;
    std::unique_ptr<Round> round = std::move(Ahead);
    FinishRound(round->Requests, *round);
    std::vector<size_t> waiting = std::move(round->Later);
    while (!waiting.empty()) RegisterRound(round->Requests, waiting);
    if (keepAnswers) Settled = std::move(round->Requests);
}

void X11HotKeyRegistrar::RegisterRound(std::vector<Registration>& batch, std::vector<size_t>& waiting) {
    Round round;
    for (size_t index : waiting) TakeRequest(batch, index, round);
    FinishRound(batch, round);
    waiting = std::move(round.Later);
}

void X11HotKeyRegistrar::TakeRequest(std::vector<Registration>& batch, size_t index, Round& round) {
    // A later request that touches what a request left for the next round would change waits
    // as well, so that each is decided as if every earlier one had been answered.
    const auto touchesBlocked = [&](const Entry& entry) {
        return std::any_of(round.Blocked.begin(), round.Blocked.end(),
                           [&](const Entry& other) { return Conflict(entry, other) || Conflict(other, entry); });
    };
    Registration& request = batch[index];
    request.Ok = false;
    request.Failure = Connected() ? RegistrationFailure::KeyNotOnKeyboard : RegistrationFailure::Unavailable;
    // A Super key is a modifier: on its own it is never a hotkey.
    if (!Connected() || request.Key == 0 || request.Key > 0xFF || request.Key == VkLeftSuper ||
        request.Key == VkRightSuper || (request.Modifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN)))
        return;
    Entry entry;
    entry.Modifiers = request.Modifiers;
    entry.Key = request.Key;
    ComputeKeys(entry);
    entry.Grabs = GrabsFor(entry);
    auto it = Entries.find(request.Id);
    if (round.BusyIds.count(request.Id) || touchesBlocked(entry) ||
        (it != Entries.end() && touchesBlocked(it->second)) || ConflictsWithSent(round, entry)) {
        round.Later.push_back(index);
        round.Blocked.push_back(entry);
        if (it != Entries.end()) round.Blocked.push_back(it->second);
        round.BusyIds.insert(request.Id);
        return;
    }
    // Registering the combination the identifier holds already changes nothing.
    if (it != Entries.end() && it->second.Modifiers == request.Modifiers && it->second.Key == request.Key &&
        !it->second.Grabs.empty()) {
        request.Ok = true;
        return;
    }
    // The identifier's old combination goes in any case: the identifier answers its current
    // combination or none, never one it no longer stands for.
    if (it != Entries.end()) {
        UngrabAll(it->second, false);
        Entries.erase(it);
    }
    if (entry.Keycodes.empty()) return;
    request.Failure = RegistrationFailure::TakenElsewhere;
    if (ConflictsWithOthers(request.Id, entry)) return;
    // Every grab is checked: a combination another client holds fails with BadAccess.
    Sent pending{index, request.Id, std::move(entry), {}};
    pending.Cookies.reserve(pending.Wanted.Grabs.size());
    for (const auto& [keycode, state] : pending.Wanted.Grabs)
        pending.Cookies.push_back(
            xcb_grab_key_checked(Connection, 1, Root, state, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    round.BusyIds.insert(request.Id);
    round.SentCombinations.insert(pending.Wanted.Modifiers << 16 | pending.Wanted.Key);
    if (!pending.Wanted.Grabs.empty())
        for (xcb_keycode_t keycode : pending.Wanted.Keycodes)
            round.SentKeys.insert(uint32_t(pending.Wanted.ModMask) << 8 | keycode);
    round.SentRequests.push_back(std::move(pending));
}

void X11HotKeyRegistrar::FinishRound(std::vector<Registration>& batch, Round& round) {
    // The first check waits for the server once; the later answers have come by then.
    for (Sent& s : round.SentRequests) {
        std::vector<Grab> made;
        bool failed = s.Cookies.empty();
        for (size_t i = 0; i < s.Cookies.size(); ++i) {
            if (OwnReply(xcb_request_check(Connection, s.Cookies[i])))
                failed = true;
            else
                made.push_back(s.Wanted.Grabs[i]);
        }
        s.Wanted.Grabs = std::move(made);
        if (failed) {
            // The grabs made so far are rolled back.
            UngrabAll(s.Wanted, false);
            continue;
        }
        batch[s.Index].Ok = true;
        Entries.emplace(s.Id, std::move(s.Wanted));
    }
    // The ungrabs of this round go out now, whether or not a check sent them.
    if (Connected()) xcb_flush(Connection);
    if (!round.SentRequests.empty()) ScheduleQueuedEvents();
}

bool X11HotKeyRegistrar::UnregisterHotKey(int id) {
    SettleAhead();
    Settled.clear();
    auto it = Entries.find(id);
    if (it == Entries.end()) return false;
    if (Connected()) {
        UngrabAll(it->second);
        Sync(Connection);  // so the combination is free for other programs when this returns
        ScheduleQueuedEvents();
    }
    Entries.erase(it);
    return true;
}

void X11HotKeyRegistrar::UnregisterHotKeys(const std::vector<int>& ids) {
    SettleAhead();
    Settled.clear();
    bool any = false;
    size_t going = 0;
    for (int id : std::set<int>(ids.begin(), ids.end())) going += Entries.count(id);
    const size_t left = Entries.size() - going;
    for (int id : ids) {
        auto it = Entries.find(id);
        if (it == Entries.end()) continue;
        // When all go, one request lets them go (UngrabEverything).
        if (Connected() && left > 0) UngrabAll(it->second, false);
        Entries.erase(it);
        any = true;
    }
    if (!any || !Connected()) return;
    if (left == 0) UngrabEverything();
    Sync(Connection);  // one answer for all: every combination is free when this returns
    ScheduleQueuedEvents();
}

void X11HotKeyRegistrar::Remap() {
    Keymap = std::make_unique<X11Keymap>(XkbEvent ? X11Keymap::FromXkb(Connection) : X11Keymap(Connection));
    // The key names are read anew too.
    KeyboardLayoutChanged();
    LockMasks[0] = XCB_MOD_MASK_LOCK;
    LockMasks[1] = Keymap->NumLockMask();
    LockMasks[2] = Keymap->ScrollLockMask();
    Held.clear();
    // Lower identifiers first, so that where two now share a key the older one keeps it.
    for (auto& [id, entry] : Entries) {
        Entry fresh = entry;
        ComputeKeys(fresh);
        if (!entry.Grabs.empty() && GrabsFor(fresh) == entry.Grabs) continue;
        UngrabAll(entry);
        entry.Keycodes = fresh.Keycodes;
        entry.ModMask = fresh.ModMask;
        if (!entry.Keycodes.empty() && !ConflictsWithOthers(id, entry)) GrabAll(entry);
    }
}

void X11HotKeyRegistrar::ScheduleQueuedEvents() {
    // Waiting for a reply can move events from the socket into xcb's queue, where the socket
    // notifier does not see them; handle them from the event loop, not inside this call.
    if (DrainScheduled || !Context) return;
    DrainScheduled = true;
    QMetaObject::invokeMethod(
        Context.get(), [this] { ProcessEvents(); }, Qt::QueuedConnection);
}

void X11HotKeyRegistrar::ProcessEvents() {
    // The grabs sent ahead are held before a press is matched; their answers wait for the
    // batch's RegisterHotKeys.
    SettleAhead(true);
    DrainScheduled = false;
    if (!Connected()) {
        if (Notifier) Notifier->setEnabled(false);
        return;
    }
    while (auto event = OwnReply(xcb_poll_for_event(Connection))) HandleEvent(event.get());
    if (xcb_connection_has_error(Connection) && Notifier) Notifier->setEnabled(false);
}

void X11HotKeyRegistrar::HandleEvent(const xcb_generic_event_t* event) {
    const uint8_t type = event->response_type & 0x7f;
    if (XkbEvent && type == XkbEvent) {
        // Every XKB event carries its kind in the second byte.
        const uint8_t kind = reinterpret_cast<const xcb_xkb_map_notify_event_t*>(event)->xkbType;
        if (kind == XCB_XKB_NEW_KEYBOARD_NOTIFY || kind == XCB_XKB_MAP_NOTIFY) Remap();
        return;
    }
    switch (type) {
    case 0:  // an error of an unchecked request (an ungrab): nothing to do
        break;
    case XCB_KEY_PRESS: HandleKeyPress(reinterpret_cast<const xcb_key_press_event_t*>(event)); break;
    case XCB_KEY_RELEASE:  // a release while our grab still held the keyboard
        Released(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
        break;
    case XCB_MAPPING_NOTIFY: {
        // With XKB the same change comes as its map event as well: one remap is enough.
        auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (!XkbEvent && mapping->request != XCB_MAPPING_POINTER) Remap();
        break;
    }
    case XCB_GE_GENERIC: {
        auto* raw = reinterpret_cast<const xcb_input_raw_key_release_event_t*>(event);
        if (XinputOpcode && raw->extension == XinputOpcode && raw->event_type == XCB_INPUT_RAW_KEY_RELEASE)
            Released(xcb_keycode_t(raw->detail));
        break;
    }
    default: break;
    }
}

void X11HotKeyRegistrar::Released(xcb_keycode_t keycode) { Held.erase(keycode); }

void X11HotKeyRegistrar::HandleKeyPress(const xcb_key_press_event_t* event) {
    // The grab holds the whole keyboard until the key is released; give it back at once, so a
    // program started by the hotkey can take input straight away.
    xcb_ungrab_keyboard(Connection, XCB_CURRENT_TIME);
    xcb_flush(Connection);

    const xcb_keycode_t keycode = event->detail;
    const int* id = Match(keycode, event->state);
    if (!id) return;
    // A held combination repeats its press; only the first one after a release counts.
    if (XinputOpcode && !Held.insert(keycode).second) return;
    const int pressed = *id;
    if (OnHotKey) OnHotKey(pressed);
}

const int* X11HotKeyRegistrar::Match(xcb_keycode_t keycode, uint16_t state) const {
    state &= 0xff;  // the layout group (bits 13 and 14) plays no part
    for (uint16_t lock : LockMasks) state &= uint16_t(~lock);
    for (const auto& [id, entry] : Entries) {
        if (entry.Grabs.empty() || entry.ModMask != state) continue;
        if (std::find(entry.Keycodes.begin(), entry.Keycodes.end(), keycode) != entry.Keycodes.end()) return &id;
    }
    return nullptr;
}

bool X11HotKeyRegistrar::HandleOwnKeyPress(xcb_keycode_t keycode, uint16_t state, bool autoRepeat) {
    const int* id = Match(keycode, state);
    if (!id) return false;
    if (!autoRepeat) {
        const int pressed = *id;
        if (OnHotKey) OnHotKey(pressed);
    }
    return true;
}
