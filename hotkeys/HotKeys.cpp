#include "hotkeys/HotKeys.h"
#include "platform/Cp1252.h"
#include "platform/Log.h"

#include "persist/ObjectPool.h"
#include "persist/ObjectStream.h"
#include "platform/Exception.h"
#include "platform/WinExec.h"

#include <exception>
#include <typeinfo>
#include <utility>

namespace {

constexpr int32_t RecordVersion = 100;

// Constant-initialised and never destroyed: a record freed at the program's very end still has them.
constinit ObjectPool CommandPool(sizeof(THotKeyCommand));
constinit ObjectPool HotKeyPool(sizeof(THotZabro));

CommandFailedHook FailedHook;

// A list read from a file must hold only the records its owner expects; anything else
// would be taken for a command or a hotkey later on.
// The list checks each element as it reads it, so a file of millions of wrong records fails at
// the first.
// Reads into list (kept when the stream holds a list of its class) or returns the other list
// that the stream held.
template <class Element>
std::unique_ptr<TIDList> ReadListOf(TObjectStream& stream, TIDList& list) {
    stream.ExpectListElements([](const TStreamableObject& element) {
        // The exact class, the usual case, by its type alone (no hierarchy walk).
        return typeid(element) == typeid(Element) || dynamic_cast<const Element*>(&element) != nullptr;
    });
    // The owner's empty list is read into as it is: no list made only to drop this one.
    std::unique_ptr<TStreamableObject> other = list.Count() == 0 ? stream.ReadObjectInto(list) : stream.ReadObject();
    std::unique_ptr<TIDList> replacement;
    if (other) {
        auto* typed = dynamic_cast<TIDList*>(other.get());
        if (!typed) RaiseInvalidCast();
        other.release();
        replacement.reset(typed);
    }
    stream.TakeElementCheck();  // not a list after all: no later list takes it
    // Read into a TIDList, whose load checked each element as it came; another list's class
    // may read its elements otherwise.
    const TIDList& read = replacement ? *replacement : list;
    if (typeid(read) == typeid(TIDList)) return replacement;
    for (int32_t i = 0; i < read.Count(); ++i) {
        const TStreamableObject* element = read.At(i);
        if (typeid(*element) != typeid(Element) && !dynamic_cast<const Element*>(element)) RaiseInvalidCast();
    }
    return replacement;
}

}  // namespace

// ---- THotKeyCommand ----

void* THotKeyCommand::operator new(size_t size) { return CommandPool.Allocate(size); }
void THotKeyCommand::operator delete(void* command, size_t size) noexcept { CommandPool.Free(command, size); }

void THotKeyCommand::Store(TObjectStream& stream) const {
    TSimpleListEntry::Store(stream);
    stream.WriteInteger(RecordVersion);
    stream.WriteString(CommandLine);
    stream.WriteInteger(ExecMode);
}

void THotKeyCommand::Load(TObjectStream& stream) {
    TSimpleListEntry::Load(stream);
    stream.ReadInteger();  // record version: any value reads the same
    stream.ReadString(CommandLine);
    ExecMode = stream.ReadInteger();
}

void THotKeyCommand::CopyTo(TStreamableObject& dest) const {
    auto& target = CheckedCast<THotKeyCommand>(dest);
    TSimpleListEntry::CopyTo(dest);
    target.CommandLine = CommandLine;
    target.ExecMode = ExecMode;
}

unsigned ShowCodeForExecMode(int32_t execMode) {
    switch (execMode) {
    case 1: return SW_SHOWMAXIMIZED;
    case 2: return SW_SHOWMINIMIZED;
    case 3: return SW_SHOWNA;
    case 4: return SW_SHOWMINNOACTIVE;
    default: return SW_SHOWNORMAL;  // 0, and any value a foreign file may hold
    }
}

bool THotKeyCommand::ExecuteCommand(std::string& whyNot) const {
    return WinExec(CommandLine, ShowCodeForExecMode(ExecMode), whyNot);
}

// ---- THotZabro ----

THotZabro::THotZabro() = default;
void* THotZabro::operator new(size_t size) { return HotKeyPool.Allocate(size); }
void THotZabro::operator delete(void* hotkey, size_t size) noexcept { HotKeyPool.Free(hotkey, size); }
THotZabro::~THotZabro() = default;

void THotZabro::Store(TObjectStream& stream) const {
    TSimpleListEntry::Store(stream);
    stream.WriteInteger(RecordVersion);
    stream.WriteWord(ShortCut);
    stream.WriteObject(*Commands);
}

void THotZabro::Load(TObjectStream& stream) {
    TSimpleListEntry::Load(stream);
    stream.ReadInteger();  // record version
    ShortCut = stream.ReadWord();
    if (std::unique_ptr<TIDList> other = ReadListOf<THotKeyCommand>(stream, *Commands)) {
        OtherCommands = std::move(other);
        Commands = OtherCommands.get();
        OwnCommands.FreeAll();  // the commands it had are dropped, as the list they were in
    }
}

void THotZabro::CopyTo(TStreamableObject& dest) const {
    auto& target = CheckedCast<THotZabro>(dest);
    TSimpleListEntry::CopyTo(dest);
    target.ShortCut = ShortCut;
    Commands->CopyTo(*target.Commands);
}

void THotZabro::GetDescription(int /*index*/, std::string& text) const {
    text = Name + " (" + ShortCutText(ShortCut) + ")";
}

THotKeyCommand* THotZabro::CommandAt(int32_t index) const { return Commands->AtAs<THotKeyCommand>(index); }

void SetCommandFailedHook(CommandFailedHook hook) { FailedHook = std::move(hook); }

void THotZabro::ExecuteHotKey() const {
    const int32_t count = Commands->Count();
    for (int32_t i = 0; i < count && i < Commands->Count(); ++i) {
        const THotKeyCommand& command = *CommandAt(i);
        std::string whyNot;
        try {
            if (command.ExecuteCommand(whyNot)) continue;
        } catch (const std::exception& e) {
            whyNot = e.what();
        }
        // A start that fails (even for want of memory) is told and skipped; the next one runs.
        // A report that fails itself is told on standard error instead of stopping the rest.
        try {
            if (FailedHook) FailedHook(*this, command, whyNot);
        } catch (const std::exception& e) {
            LogLine({"Zabro: a failed start of hotkey \"", Cp1252ToUtf8(Name), "\" could not be reported: ", e.what()});
        }
    }
}

// ---- THotKeyFile ----

THotKeyFile::THotKeyFile() : HotKeyList(std::make_unique<TIDList>()) {}
THotKeyFile::~THotKeyFile() = default;

void THotKeyFile::Store(TObjectStream& stream) const {
    stream.WriteInteger(RecordVersion);
    stream.WriteBoolean(MinimizeAtStartup);
    stream.WriteObject(*HotKeyList);
}

void THotKeyFile::Load(TObjectStream& stream) {
    stream.ReadInteger();  // record version
    MinimizeAtStartup = stream.ReadBoolean();
    if (std::unique_ptr<TIDList> other = ReadListOf<THotZabro>(stream, *HotKeyList)) HotKeyList = std::move(other);
}

void THotKeyFile::CopyTo(TStreamableObject& dest) const {
    auto& target = CheckedCast<THotKeyFile>(dest);
    HotKeyList->CopyTo(*target.HotKeyList);
    target.MinimizeAtStartup = MinimizeAtStartup;
}

THotZabro* THotKeyFile::HotKeyAt(int32_t index) const { return HotKeyList->AtAs<THotZabro>(index); }
