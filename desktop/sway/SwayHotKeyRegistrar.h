#pragma once
// System-wide hotkeys on sway (and other i3-compatible IPC) through its IPC socket
// ($SWAYSOCK): each hotkey is a `bindsym --no-repeat COMBINATION nop zabro-hotkey ID` binding
// made at run time, whose presses arrive as the IPC's binding events, so no process starts
// per press. The commands of a registration pass go to sway in one message at the next turn
// of the event loop; a binding sway refuses is reported through RegistrationFailed. sway
// replaces a binding silently and cannot list its bindings, so combinations the user's
// configuration binds (its include lines followed) count as held by the desktop, and the
// combinations Zabro bound are remembered in a file of the user's runtime folder: the next
// start removes what a killed run left. A reload drops run-time bindings: they are made again.
#include "desktop/HotKeyRegistrar.h"
#include "desktop/sway/SwayConfig.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;
class QTimer;
class QByteArray;

class SwayHotKeyRegistrar : public HotKeyRegistrar {
public:
    // socketPath: sway's IPC socket; empty: $SWAYSOCK. stateFile: where Zabro's bindings are
    // remembered; empty: the user's runtime folder, named after the socket.
    explicit SwayHotKeyRegistrar(std::string socketPath = {}, std::string stateFile = {});
    ~SwayHotKeyRegistrar() override;
    SwayHotKeyRegistrar(const SwayHotKeyRegistrar&) = delete;
    SwayHotKeyRegistrar& operator=(const SwayHotKeyRegistrar&) = delete;

    // True when sway answered and the event subscription stands.
    bool Connected() const { return EventFd >= 0; }

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;
    RegistrationFailure LastFailure() const override { return Failure; }

    // Removes every binding of Zabro's (the destructor does it too).
    void ReleaseAll();

private:
    struct Binding {
        std::string Bindsym;
        SwayCombination Combination;
    };

    std::optional<std::string> Request(uint32_t type, const std::string& payload, int timeoutMs = 2000);
    bool RunCommand(const std::string& command, std::string* error = nullptr);
    void ReadUserBindings();
    void RemoveLeftovers();
    void SaveState() const;
    void ReadEvents();
    void HandleEvent(uint32_t type, const QByteArray& payload);
    void BindAgain();
    // Commands go out together at the next turn of the event loop; bindsFor: the identifier
    // a bindsym is for (-1 for an unbind), whose refusal RegistrationFailed then reports.
    void Queue(std::string command, int bindsFor);
    void Flush();

    struct PendingCommand {
        std::string Text;
        int BindsFor;
    };

    std::string SocketPath;
    std::string StateFile;
    int CommandFd = -1;
    int EventFd = -1;
    std::unique_ptr<QSocketNotifier> EventNotifier;
    std::unique_ptr<QTimer> FlushTimer;
    std::vector<PendingCommand> Pending;
    std::string EventBuffer;
    std::set<SwayCombination> UserBindings;
    std::map<int, Binding> Bindings;  // identifier → its binding
    RegistrationFailure Failure = RegistrationFailure::TakenElsewhere;
};
