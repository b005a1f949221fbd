#include "platform/x11/X11HotKeyRegistrar.h"

#include "platform/x11/X11Keymap.h"
#include "platform/KeyboardLayoutSource.h"

#include <xcb/xcbext.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/uio.h>

namespace {

struct FreeEvent {
    void operator()(void* p) const { std::free(p); }
};
using EventPtr = std::unique_ptr<xcb_generic_event_t, FreeEvent>;

// The X input extension's raw key events (version 2.1 and later) reach us whatever client
// holds the keyboard and whichever window has the focus: they tell when a held key is let go.
constexpr uint8_t kXIQueryVersion = 47;
constexpr uint8_t kXISelectEvents = 46;
constexpr uint16_t kXIRawKeyRelease = 14;
constexpr uint16_t kXIAllMasterDevices = 1;

// Sends a request of an extension whose major opcode is known; xcb fills in the length.
unsigned SendExtensionRequest(xcb_connection_t* c, uint8_t major, void* data, size_t size, bool isVoid) {
    iovec parts[4] = {};
    parts[2].iov_base = data;
    parts[2].iov_len = size;
    xcb_protocol_request_t request = {2, nullptr, major, uint8_t(isVoid ? 1 : 0)};
    return xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &request);
}

// Watches the key presses that reach the program's own popup menus (the tray menu).
class PopupKeyFilter : public QObject {
public:
    explicit PopupKeyFilter(X11HotKeyRegistrar& registrar) : Registrar(registrar) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && QApplication::activePopupWidget()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->nativeScanCode() != 0 && key->nativeScanCode() <= 255 &&
                Registrar.HandleOwnKeyPress(xcb_keycode_t(key->nativeScanCode()),
                                            uint16_t(key->nativeModifiers()), key->isAutoRepeat()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    X11HotKeyRegistrar& Registrar;
};

}  // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(const char* displayName) {
    int screenNumber = 0;
    connection_ = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return;
    root_ = screens.data->root;
    keymap_ = std::make_unique<X11Keymap>(connection_);
    Remap();
    SetUpRawKeyReleases();

    context_ = std::make_unique<QObject>();
    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { ProcessEvents(); });
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        popupFilter_ = std::make_unique<PopupKeyFilter>(*this);
        QCoreApplication::instance()->installEventFilter(popupFilter_.get());
    }
    ScheduleQueuedEvents();
}

X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    popupFilter_.reset();
    notifier_.reset();
    context_.reset();
    if (Connected()) {
        for (auto& [id, entry] : entries_) UngrabAll(entry);
        // A round trip, so the combinations are free for others once we are gone.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    xcb_disconnect(connection_);
}

bool X11HotKeyRegistrar::Connected() const {
    return connection_ && root_ && !xcb_connection_has_error(connection_);
}

void X11HotKeyRegistrar::SetUpRawKeyReleases() {
    static const char name[] = "XInputExtension";
    auto* ext = xcb_query_extension_reply(
        connection_, xcb_query_extension(connection_, sizeof name - 1, name), nullptr);
    const uint8_t opcode = ext && ext->present ? ext->major_opcode : 0;
    std::free(ext);
    if (!opcode) return;

    struct {
        uint8_t major, minor;
        uint16_t length, majorVersion, minorVersion;
    } version = {opcode, kXIQueryVersion, 0, 2, 2};
    const unsigned sequence = SendExtensionRequest(connection_, opcode, &version, sizeof version, false);
    xcb_generic_error_t* error = nullptr;
    auto* reply = static_cast<uint8_t*>(xcb_wait_for_reply(connection_, sequence, &error));
    uint16_t major = 0, minor = 0;
    if (reply) {
        std::memcpy(&major, reply + 8, 2);
        std::memcpy(&minor, reply + 10, 2);
    }
    std::free(reply);
    std::free(error);
    if (major < 2 || (major == 2 && minor < 1)) return;

    struct {
        uint8_t major, minor;
        uint16_t length;
        uint32_t window;
        uint16_t masks, pad;
        uint16_t device, maskLength;
        uint32_t mask;
    } select = {opcode, kXISelectEvents, 0, root_, 1, 0, kXIAllMasterDevices, 1, 1u << kXIRawKeyRelease};
    const unsigned selectSequence = SendExtensionRequest(connection_, opcode, &select, sizeof select, true);
    if (xcb_generic_error_t* selectError = xcb_request_check(connection_, {selectSequence})) {
        std::free(selectError);
        return;
    }
    xinputOpcode_ = opcode;
}

void X11HotKeyRegistrar::ComputeKeys(Entry& entry) const {
    entry.keycodes = keymap_->KeycodesOf(entry.key);
    entry.modMask = 0;
    if (entry.modifiers & MOD_SHIFT) entry.modMask |= XCB_MOD_MASK_SHIFT;
    if (entry.modifiers & MOD_CONTROL) entry.modMask |= XCB_MOD_MASK_CONTROL;
    if (entry.modifiers & MOD_ALT) entry.modMask |= keymap_->AltMask();
}

std::vector<X11HotKeyRegistrar::Grab> X11HotKeyRegistrar::GrabsFor(const Entry& entry) const {
    // A grab matches the exact modifier state, so grab every state of the three locks.
    std::vector<Grab> grabs;
    for (xcb_keycode_t keycode : entry.keycodes)
        for (unsigned locks = 0; locks < 8; ++locks) {
            uint16_t state = entry.modMask;
            for (int i = 0; i < 3; ++i)
                if (locks & (1u << i)) state |= lockMasks_[i];
            grabs.emplace_back(keycode, state);
        }
    std::sort(grabs.begin(), grabs.end());
    grabs.erase(std::unique(grabs.begin(), grabs.end()), grabs.end());
    return grabs;
}

bool X11HotKeyRegistrar::ConflictsWithOthers(int id, const Entry& entry) const {
    for (const auto& [otherId, other] : entries_) {
        if (otherId == id) continue;
        if (other.modifiers == entry.modifiers && other.key == entry.key) return true;
        if (other.modMask != entry.modMask || other.grabs.empty()) continue;
        for (xcb_keycode_t keycode : entry.keycodes)
            if (std::find(other.keycodes.begin(), other.keycodes.end(), keycode) != other.keycodes.end())
                return true;
    }
    return false;
}

bool X11HotKeyRegistrar::GrabAll(Entry& entry) {
    // Every grab is checked: a combination another client holds fails with BadAccess, and then
    // the grabs made so far are rolled back.
    const std::vector<Grab> wanted = GrabsFor(entry);
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(wanted.size());
    for (const auto& [keycode, state] : wanted)
        cookies.push_back(xcb_grab_key_checked(connection_, 1, root_, state, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::vector<Grab> made;
    bool failed = wanted.empty();
    for (size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(connection_, cookies[i])) {
            std::free(error);
            failed = true;
        } else {
            made.push_back(wanted[i]);
        }
    }
    entry.grabs = std::move(made);
    if (failed) UngrabAll(entry);
    ScheduleQueuedEvents();
    return !failed;
}

void X11HotKeyRegistrar::UngrabAll(Entry& entry) {
    for (const auto& [keycode, state] : entry.grabs) xcb_ungrab_key(connection_, keycode, root_, state);
    entry.grabs.clear();
    xcb_flush(connection_);
}

bool X11HotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    lastFailure_ = Connected() ? RegistrationFailure::KeyNotOnKeyboard : RegistrationFailure::Unavailable;
    if (!Connected() || key == 0 || key > 0xFF || (modifiers & ~(MOD_ALT | MOD_CONTROL | MOD_SHIFT)))
        return false;
    auto it = entries_.find(id);
    // Registering the combination the identifier holds already changes nothing.
    if (it != entries_.end() && it->second.modifiers == modifiers && it->second.key == key &&
        !it->second.grabs.empty())
        return true;
    // The identifier's old combination goes in any case: the identifier answers its current
    // combination or none, never one it no longer stands for.
    if (it != entries_.end()) {
        UngrabAll(it->second);
        entries_.erase(it);
    }
    Entry entry;
    entry.modifiers = modifiers;
    entry.key = key;
    ComputeKeys(entry);
    if (entry.keycodes.empty()) return false;
    lastFailure_ = RegistrationFailure::TakenElsewhere;
    if (ConflictsWithOthers(id, entry) || !GrabAll(entry)) return false;
    entries_.emplace(id, std::move(entry));
    return true;
}

bool X11HotKeyRegistrar::UnregisterHotKey(int id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return false;
    if (Connected()) {
        UngrabAll(it->second);
        // A round trip, so the combination is free for other programs when this returns.
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        ScheduleQueuedEvents();
    }
    entries_.erase(it);
    return true;
}

void X11HotKeyRegistrar::Remap() {
    keymap_ = std::make_unique<X11Keymap>(connection_);
    KeyboardLayoutChanged();
    lockMasks_[0] = XCB_MOD_MASK_LOCK;
    lockMasks_[1] = keymap_->NumLockMask();
    lockMasks_[2] = keymap_->ScrollLockMask();
    held_.clear();
    // Lower identifiers first, so that where two now share a key the older one keeps it.
    for (auto& [id, entry] : entries_) {
        Entry fresh = entry;
        ComputeKeys(fresh);
        if (!entry.grabs.empty() && GrabsFor(fresh) == entry.grabs) continue;
        UngrabAll(entry);
        entry.keycodes = fresh.keycodes;
        entry.modMask = fresh.modMask;
        if (!entry.keycodes.empty() && !ConflictsWithOthers(id, entry)) GrabAll(entry);
    }
}

void X11HotKeyRegistrar::ScheduleQueuedEvents() {
    // Waiting for a reply can move events from the socket into xcb's queue, where the socket
    // notifier does not see them; handle them from the event loop, not inside this call.
    if (drainScheduled_ || !context_) return;
    drainScheduled_ = true;
    QMetaObject::invokeMethod(context_.get(), [this] { ProcessEvents(); }, Qt::QueuedConnection);
}

void X11HotKeyRegistrar::ProcessEvents() {
    drainScheduled_ = false;
    if (!Connected()) {
        if (notifier_) notifier_->setEnabled(false);
        return;
    }
    while (EventPtr event{xcb_poll_for_event(connection_)}) HandleEvent(event.get());
    if (xcb_connection_has_error(connection_) && notifier_) notifier_->setEnabled(false);
}

void X11HotKeyRegistrar::HandleEvent(const xcb_generic_event_t* event) {
    switch (event->response_type & 0x7f) {
    case 0:  // an error of an unchecked request (an ungrab): nothing to do
        break;
    case XCB_KEY_PRESS:
        HandleKeyPress(reinterpret_cast<const xcb_key_press_event_t*>(event));
        break;
    case XCB_MAPPING_NOTIFY: {
        auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        if (mapping->request != XCB_MAPPING_POINTER) Remap();
        break;
    }
    case XCB_GE_GENERIC: {
        auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (xinputOpcode_ && ge->extension == xinputOpcode_ && ge->event_type == kXIRawKeyRelease) {
            uint32_t detail = 0;
            std::memcpy(&detail, reinterpret_cast<const uint8_t*>(event) + 16, 4);
            held_.erase(xcb_keycode_t(detail));
        }
        break;
    }
    default:
        break;
    }
}

void X11HotKeyRegistrar::HandleKeyPress(const xcb_key_press_event_t* event) {
    // The grab holds the whole keyboard until the key is released; give it back at once, so a
    // program started by the hotkey can take input straight away.
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);

    const xcb_keycode_t keycode = event->detail;
    const int* id = Match(keycode, event->state);
    if (!id) return;
    // A held combination repeats its press; only the first one after a release counts.
    if (xinputOpcode_ && !held_.insert(keycode).second) return;
    const int pressed = *id;
    if (OnHotKey) OnHotKey(pressed);
}

const int* X11HotKeyRegistrar::Match(xcb_keycode_t keycode, uint16_t state) const {
    state &= 0xff;
    for (uint16_t lock : lockMasks_) state &= uint16_t(~lock);
    for (const auto& [id, entry] : entries_) {
        if (entry.grabs.empty() || entry.modMask != state) continue;
        if (std::find(entry.keycodes.begin(), entry.keycodes.end(), keycode) != entry.keycodes.end())
            return &id;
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
