#pragma once
// The persistent hotkey records: a command, a hotkey with its commands, and the
// root object of a hotkey file.
#include "hotkeys/ShortCut.h"
#include "persist/ID.h"
#include "persist/ListEntry.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One command of a hotkey: a command line and the window mode of the program it starts.
class THotKeyCommand : public TSimpleListEntry {
public:
    static constexpr int32_t Code = 201;

    std::string CommandLine;  // Windows-1252
    int32_t ExecMode = 0;     // 0 normal, 1 maximized, 2 minimized, 3 normal (no activate), 4 minimized (no activate)

    // A file holds one or more for each hotkey: kept in a pool (persist/ObjectPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* command, size_t size) noexcept;

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "THotKeyCommand"; }

    // Starts the command line with the show code of ExecMode; false and why when it cannot.
    bool ExecuteCommand(std::string& whyNot) const;
};

// The show code for an ExecMode (SW_* values); modes outside 0 to 4 show normally.
unsigned ShowCodeForExecMode(int32_t execMode);

// One hotkey: a name, a key combination and its commands in ascending ID order.
class THotZabro : public TSimpleListEntry {
public:
    static constexpr int32_t Code = 155;

    THotZabro();
    ~THotZabro() override;
    // A file may hold 100 000: kept in a pool (persist/ObjectPool.h).
    static void* operator new(size_t size);
    static void operator delete(void* hotkey, size_t size) noexcept;

    TShortCut ShortCut = 0;
    uint16_t Atom = 0;  // run time only: never stored, never copied
    // Run time only, like Atom: where the registrations keep their record of this hotkey, so
    // they need no map from hotkey to record (checked against the record, so a stale one is harmless).
    uint32_t RegistrationSlot = UINT32_MAX;
    // Of THotKeyCommand; never null. The hotkey's own list, which lives inside it (one
    // allocation less per hotkey), or the list of another class that a file held instead.
    TIDList* Commands = &OwnCommands;

    void Store(TObjectStream& stream) const override;
    // Rejects a command list that is not a TIDList of THotKeyCommand (invalid conversion).
    void Load(TObjectStream& stream) override;
    // Replaces the target's commands by copies of these; the target keeps its Atom.
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "THotZabro"; }
    // Name + " (" + ShortCutText(ShortCut) + ")" for every index.
    void GetDescription(int index, std::string& text) const override;

    // Starts every command, first to last; a failed start does not stop the others and is
    // told to the hook below.
    void ExecuteHotKey() const;
    THotKeyCommand* CommandAt(int32_t index) const;

    // A load reads the commands into OwnCommands, which it charges as a list of its own.
    static constexpr size_t InPlaceBytes = sizeof(TIDList);

private:
    TIDList OwnCommands;
    std::unique_ptr<TIDList> OtherCommands;  // owns Commands when it is not OwnCommands
};

// Told of every command of a hotkey that could not be started; the program shows it. A press
// must never wait for the user, so the hook must not ask anything.
using CommandFailedHook =
    std::function<void(const THotZabro& hotkey, const THotKeyCommand& command, const std::string& whyNot)>;
void SetCommandFailedHook(CommandFailedHook hook);

// The root object of a hotkey file: the hotkeys and the one option.
class THotKeyFile : public TStreamableObject {
public:
    static constexpr int32_t Code = 156;

    THotKeyFile();
    ~THotKeyFile() override;

    bool MinimizeAtStartup = false;
    std::unique_ptr<TIDList> HotKeyList;  // of THotZabro; never null

    void Store(TObjectStream& stream) const override;
    // Rejects a hotkey list that is not a TIDList of THotZabro (invalid conversion).
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "THotKeyFile"; }

    THotZabro* HotKeyAt(int32_t index) const;
};
