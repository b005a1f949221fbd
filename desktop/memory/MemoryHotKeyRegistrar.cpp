/*
 * Keeps two tables for the whole process: combinations held by registrars, with their owner and
 * identifier, and combinations marked as held by other programs. Registering and unregistering
 * change the first table together with the registrar's own map, so the two must always agree. A
 * press is looked up in the shared table and delivered to the owner, whichever registrar was
 * asked. The tables have no lock.
 */
#include "desktop/memory/MemoryHotKeyRegistrar.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <set>

namespace {

using Combination = std::pair<unsigned, unsigned>;

struct Holder {
    MemoryHotKeyRegistrar* Owner;
    int Id;
};

// The keyboard of the process: who holds which combination.
// Never destroyed, so a registrar that outlives the statics of this file still finds them.
std::map<Combination, Holder>& Held() {
    static auto* held = new std::map<Combination, Holder>;
    return *held;
}

std::set<Combination>& HeldElsewhere() {
    static auto* held = new std::set<Combination>;
    return *held;
}

}  // namespace

MemoryHotKeyRegistrar::MemoryHotKeyRegistrar() : Alive(std::make_shared<bool>(true)) {}

MemoryHotKeyRegistrar::~MemoryHotKeyRegistrar() {
    *Alive = false;
    // Frees the combinations for other registrars; an entry left here would point to a destroyed
    // owner.
    for (const auto& [id, combination] : Registrations) Held().erase(combination);
}

bool MemoryHotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    if (key == 0) return false;
    const Combination combination{modifiers, key};
    if (HeldElsewhere().count(combination)) return false;
    // Repeating the same registration succeeds and changes nothing; a combination held under
    // another identifier is refused, even within one registrar. If identifier 1 holds {2, 65},
    // registering 2 with {2, 65} fails, while registering 1 with {2, 66} frees {2, 65}.
    if (auto it = Held().find(combination); it != Held().end()) return it->second.Owner == this && it->second.Id == id;
    // Registering an identifier again moves it to the new combination; on failure (above)
    // the old registration stays.
    if (auto old = Registrations.find(id); old != Registrations.end()) Held().erase(old->second);
    Registrations[id] = combination;
    Held()[combination] = Holder{this, id};
    return true;
}

bool MemoryHotKeyRegistrar::UnregisterHotKey(int id) {
    auto it = Registrations.find(id);
    if (it == Registrations.end()) return false;
    Held().erase(it->second);
    Registrations.erase(it);
    return true;
}

bool MemoryHotKeyRegistrar::Press(unsigned modifiers, unsigned key) {
    auto it = Held().find(Combination{modifiers, key});
    if (it == Held().end()) return false;
    MemoryHotKeyRegistrar* owner = it->second.Owner;
    const int id = it->second.Id;
    // The owner may be gone when the queued call runs, so its pointer is used only after this
    // check.
    std::weak_ptr<bool> alive = owner->Alive;
    auto deliver = [owner, id, alive] {
        if (auto a = alive.lock(); a && *a && owner->OnHotKey) owner->OnHotKey(id);
    };
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
    else
        deliver();
    return true;
}

std::optional<std::pair<unsigned, unsigned>> MemoryHotKeyRegistrar::CombinationOf(int id) const {
    auto it = Registrations.find(id);
    if (it == Registrations.end()) return std::nullopt;
    return it->second;
}

int MemoryHotKeyRegistrar::Count() const { return static_cast<int>(Registrations.size()); }

// Affects later registrations only: a registrar that already holds the combination keeps it and
// still gets its presses.
void MemoryHotKeyRegistrar::HoldByOtherProgram(unsigned modifiers, unsigned key) {
    HeldElsewhere().insert(Combination{modifiers, key});
}

void MemoryHotKeyRegistrar::ReleaseAllOtherPrograms() { HeldElsewhere().clear(); }
