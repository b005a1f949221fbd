#pragma once
// Hotkeys kept in this process: the registrar the tests use, and the fallback where the
// platform has no global hotkeys. All instances share one table of combinations, as all
// windows of a system share the keyboard; "other programs" can hold combinations too.
#include "desktop/HotKeyRegistrar.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

class MemoryHotKeyRegistrar : public HotKeyRegistrar {
public:
    MemoryHotKeyRegistrar();
    ~MemoryHotKeyRegistrar() override;
    MemoryHotKeyRegistrar(const MemoryHotKeyRegistrar&) = delete;
    MemoryHotKeyRegistrar& operator=(const MemoryHotKeyRegistrar&) = delete;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;

    // A press of the combination on the keyboard: the registrar of this process that holds it
    // (this one or another) gets OnHotKey queued on the GUI thread's event loop, as the system
    // posts its hotkey message, and true is returned; false when no registrar here holds it
    // (a combination that another program holds goes to that program).
    bool Press(unsigned modifiers, unsigned key);
    std::optional<std::pair<unsigned, unsigned>> CombinationOf(int id) const;
    int Count() const;

    // Combinations that other programs hold; nobody in this process can register them.
    static void HoldByOtherProgram(unsigned modifiers, unsigned key);
    static void ReleaseAllOtherPrograms();

private:
    std::map<int, std::pair<unsigned, unsigned>> Registrations;
    // Guards queued presses against a registrar destroyed before they run.
    std::shared_ptr<bool> Alive;
};
