// The registration pass, the press dispatch and the tray items, without a main window.
#include "app/HotKeyDispatch.h"
#include "hotkeys/ShortCut.h"
#include "platform/GlobalAtoms.h"
#include "tests/app/AppTestSupport.h"

#include <QMenu>

namespace {

// Counts what reaches the system.
class CountingRegistrar : public MemoryHotKeyRegistrar {
public:
    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override {
        ++Calls;
        return MemoryHotKeyRegistrar::RegisterHotKey(id, modifiers, key);
    }
    bool UnregisterHotKey(int id) override {
        ++Calls;
        return MemoryHotKeyRegistrar::UnregisterHotKey(id);
    }
    bool SystemWide() const override { return Wide; }
    // The answers may be read later (the dispatch's side of it is tested here).
    bool SendsAhead() const override { return true; }
    void RegisterHotKeys(std::vector<Registration>& batch) override {
        Batches.push_back(batch.size());
        HotKeyRegistrar::RegisterHotKeys(batch);
    }
    void UnregisterHotKeys(const std::vector<int>& ids) override {
        Batches.push_back(ids.size());
        HotKeyRegistrar::UnregisterHotKeys(ids);
    }
    int Calls = 0;
    bool Wide = true;
    std::vector<size_t> Batches;  // the size of each batch asked for
};

using Failure = HotKeyDispatch::Failure;

class HotKeyDispatchTest : public AppTest {
protected:
    CountingRegistrar Registrar;
    QMenu Menu;
    std::vector<int32_t> Triggered;
    HotKeyDispatch Dispatch{Registrar, Menu, [this](int32_t tag) { Triggered.push_back(tag); }};

    std::vector<std::string> ItemNames() { return MenuHotKeyNames(Menu); }

    // In list order: the first of two hotkeys with one combination takes it, the second is
    // taken by it; both of another pair fail where another program holds the combination.
    struct TwoPairsAndOne {
        THotZabro& First;
        THotZabro& Second;
        THotZabro& Elsewhere;
        THotZabro& AlsoElsewhere;
        THotZabro& Other;
    };
    TwoPairsAndOne AddTwoPairsAndOne() {
        const TShortCut ctrlAltA = MakeShortCut('A', ssCtrl | ssAlt), ctrlAltC = MakeShortCut('C', ssCtrl | ssAlt);
        THotZabro& first = AddHotKey("First", ctrlAltA);
        THotZabro& second = AddHotKey("Second", ctrlAltA);
        THotZabro& elsewhere = AddHotKey("Elsewhere", ctrlAltC);
        THotZabro& alsoElsewhere = AddHotKey("Also elsewhere", ctrlAltC);
        THotZabro& other = AddHotKey("Other", MakeShortCut('B', ssShift | ssCtrl));
        MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'C');
        return {first, second, elsewhere, alsoElsewhere, other};
    }
    void ExpectFirstPassMarks(const TwoPairsAndOne& keys) {
        EXPECT_EQ(Dispatch.FailureOf(keys.First), Failure::None);
        EXPECT_EQ(Dispatch.FailureOf(keys.Second), Failure::TakenByHotKey);
        EXPECT_EQ(Dispatch.FailureOf(keys.Elsewhere), Failure::TakenElsewhere);
        EXPECT_EQ(Dispatch.FailureOf(keys.AlsoElsewhere), Failure::TakenElsewhere);
        EXPECT_EQ(Dispatch.FailureOf(keys.Other), Failure::None);
        EXPECT_EQ(Registrar.CombinationOf(keys.First.Atom), std::make_pair(CtrlAlt, unsigned('A')));
    }
};

TEST_F(HotKeyDispatchTest, RepeatedPassesRegisterEachHotKeyOnceWithOneMenuItem) {
    THotZabro& editor = AddHotKey("Editor", MakeShortCut('E', ssCtrl | ssAlt));
    THotZabro& notes = AddHotKey("Notes & more", MakeShortCut(0x74, ssShift));
    for (int pass = 0; pass < 2; ++pass) Dispatch.RegisterAllHotKeys(*HotKeyFile->HotKeyList);

    ASSERT_NE(editor.Atom, 0);
    EXPECT_EQ(Registrar.CombinationOf(editor.Atom), std::make_pair(CtrlAlt, unsigned('E')));
    EXPECT_EQ(Registrar.CombinationOf(notes.Atom), std::make_pair(unsigned(MOD_SHIFT), 0x74u));
    EXPECT_EQ(Registrar.Count(), 2);
    // The '&' stays a character, not a mnemonic.
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Editor", "Notes & more"}));

    MenuHotKeyView(Menu)->Pick(1);
    EXPECT_EQ(Triggered, std::vector<int32_t>{notes.ID});

    Dispatch.UnregisterHotKeyEntry(editor);
    EXPECT_EQ(Registrar.CombinationOf(editor.Atom), std::nullopt);
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Notes & more"}));
    Dispatch.UnregisterAllHotKeys(*HotKeyFile->HotKeyList);
    EXPECT_EQ(Registrar.Count(), 0);
    EXPECT_TRUE(ItemNames().empty());
}

// A pass asks the system only about what changed; a hotkey whose combination another hotkey
// of the list holds waits for it and takes it as soon as the holder lets it go.
TEST_F(HotKeyDispatchTest, APassDoesNothingForUnchangedHotKeysAndHandsOnAFreedCombination) {
    THotZabro& holder = AddHotKey("Holder", CtrlAltA);
    THotZabro& waiting = AddHotKey("Waiting", CtrlAltA);
    AddHotKey("Other", CtrlAltB);
    TIDList& list = *HotKeyFile->HotKeyList;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Registrar.CombinationOf(holder.Atom), std::make_pair(CtrlAlt, unsigned('A')));
    EXPECT_EQ(Registrar.CombinationOf(waiting.Atom), std::nullopt);
    EXPECT_EQ(Dispatch.FailureOf(holder), Failure::None);
    EXPECT_EQ(Dispatch.FailureOf(waiting), Failure::TakenByHotKey);

    Registrar.Calls = 0;
    for (int pass = 0; pass < 3; ++pass) Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Registrar.Calls, 0);

    Dispatch.UnregisterHotKeyEntry(holder);
    list.Remove(&holder);
    EXPECT_EQ(Registrar.CombinationOf(waiting.Atom), std::make_pair(CtrlAlt, unsigned('A')));
    EXPECT_EQ(Dispatch.FailureOf(waiting), Failure::None);
    Registrar.Calls = 0;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Registrar.Calls, 0) << "the pass finds nothing left to do";

    // Moved to another combination: the one it let go goes to the hotkey waiting for it.
    THotZabro& next = AddHotKey("Next", CtrlAltA);
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(next), Failure::TakenByHotKey);
    waiting.ShortCut = MakeShortCut('D', ssCtrl | ssAlt);
    Dispatch.ApplyHotKeyEntry(waiting);
    EXPECT_EQ(Registrar.CombinationOf(next.Atom), std::make_pair(CtrlAlt, unsigned('A')));
    EXPECT_EQ(Registrar.CombinationOf(waiting.Atom), std::make_pair(CtrlAlt, unsigned('D')));
    waiting.ShortCut = CtrlAltA;
    Dispatch.ApplyHotKeyEntry(waiting);
    EXPECT_EQ(Dispatch.FailureOf(waiting), Failure::TakenByHotKey);
    Dispatch.UnregisterHotKeyEntry(next);
    list.Remove(&next);

    // A changed combination: the old one is let go, the new one is held by Other.
    waiting.ShortCut = CtrlAltB;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(waiting), Failure::TakenByHotKey);
    MemoryHotKeyRegistrar elsewhere;
    EXPECT_TRUE(elsewhere.RegisterHotKey(1, CtrlAlt, 'A'));
}

TEST_F(HotKeyDispatchTest, EachFailureHasItsReasonAndAFreedCombinationIsTakenAtTheNextPass) {
    THotZabro& elsewhere = AddHotKey("Elsewhere", MakeShortCut('C', ssCtrl | ssAlt));
    THotZabro& alsoElsewhere = AddHotKey("Also elsewhere", MakeShortCut('C', ssCtrl | ssAlt));
    THotZabro& none = AddHotKey("No combination", 0);
    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'C');
    TIDList& list = *HotKeyFile->HotKeyList;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::TakenElsewhere);
    EXPECT_EQ(Dispatch.FailureOf(alsoElsewhere), Failure::TakenElsewhere);
    EXPECT_EQ(Dispatch.FailureOf(none), Failure::None);
    EXPECT_FALSE(HotKeyDispatch::FailureText(Failure::TakenElsewhere).isEmpty());

    // One try per combination and pass; the first in list order takes it once it is free.
    Registrar.Calls = 0;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Registrar.Calls, 1);
    MemoryHotKeyRegistrar::ReleaseAllOtherPrograms();
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::None);
    EXPECT_EQ(Dispatch.FailureOf(alsoElsewhere), Failure::TakenByHotKey);
    EXPECT_EQ(Registrar.CombinationOf(elsewhere.Atom), std::make_pair(CtrlAlt, unsigned('C')));
    Dispatch.UnregisterAllHotKeys(list);

    // A session without system-wide hotkeys.
    Registrar.Wide = false;
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::Unavailable);
    EXPECT_EQ(Dispatch.FailureOf(none), Failure::None);
    Dispatch.UnregisterAllHotKeys(list);
    Registrar.Wide = true;

    // A full atom table: no identifier to register under, tried again at each pass. (An
    // identifier no other test has used, whose atom name is not in the table yet.)
    elsewhere.ID = 987654;
    std::vector<uint16_t> taken;
    for (int i = 0;; ++i) {
        const uint16_t atom = GlobalAddAtomA("filler" + std::to_string(i));
        if (atom == 0) break;
        taken.push_back(atom);
    }
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::NoIdentifier);
    for (uint16_t atom : taken) GlobalDeleteAtom(atom);
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_NE(Dispatch.FailureOf(elsewhere), Failure::NoIdentifier);
    EXPECT_NE(elsewhere.Atom, 0);
}

TEST_F(HotKeyDispatchTest, APassAsksForItsRegistrationsInOneBatchWithTheAnswersOfOneByOne) {
    const TwoPairsAndOne keys = AddTwoPairsAndOne();
    THotZabro &first = keys.First, &second = keys.Second, &elsewhere = keys.Elsewhere;
    const TShortCut ctrlAltC = MakeShortCut('C', ssCtrl | ssAlt);
    TIDList& list = *HotKeyFile->HotKeyList;
    Dispatch.RegisterAllHotKeys(list);
    // One request per combination.
    EXPECT_EQ(Registrar.Batches, std::vector<size_t>{3});
    ExpectFirstPassMarks(keys);

    // The holder's combination changes: it is let go, and the waiting one follows the new
    // request's answer for it in the same batch.
    first.ShortCut = ctrlAltC;
    MemoryHotKeyRegistrar::ReleaseAllOtherPrograms();
    Registrar.Batches.clear();
    Dispatch.RegisterAllHotKeys(list);
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(first), Failure::None);
    EXPECT_EQ(Registrar.CombinationOf(first.Atom), std::make_pair(CtrlAlt, unsigned('C')));
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::TakenByHotKey);
    EXPECT_EQ(Dispatch.FailureOf(second), Failure::None);
    EXPECT_EQ(Registrar.CombinationOf(second.Atom), std::make_pair(CtrlAlt, unsigned('A')));

    // Everything let go at once.
    Registrar.Batches.clear();
    Dispatch.UnregisterAllHotKeys(list);
    EXPECT_EQ(Registrar.Batches, std::vector<size_t>{3});
    EXPECT_EQ(Registrar.Count(), 0);
}

TEST_F(HotKeyDispatchTest, AStartsPassThatLeavesItsAnswersForLaterFilesThemAsAtOnce) {
    const TwoPairsAndOne keys = AddTwoPairsAndOne();
    THotZabro &elsewhere = keys.Elsewhere, &alsoElsewhere = keys.AlsoElsewhere, &other = keys.Other;
    TIDList& list = *HotKeyFile->HotKeyList;
    int changed = 0;
    Dispatch.FailureChanged = [&](const THotZabro&) { ++changed; };
    const auto expectMarks = [&] {
        EXPECT_FALSE(Dispatch.AnswersPending());
        // The pass's batch first, whatever the call asked for after it.
        ASSERT_FALSE(Registrar.Batches.empty());
        EXPECT_EQ(Registrar.Batches.front(), 3u);
        ExpectFirstPassMarks(keys);
    };
    Dispatch.RegisterAllHotKeys(list, true);
    ASSERT_TRUE(Dispatch.AnswersPending());
    EXPECT_TRUE(Registrar.Batches.empty());
    // Not known yet; those that follow a request are marked as they will be if it succeeds.
    EXPECT_EQ(Dispatch.FailureOf(elsewhere), Failure::None);
    EXPECT_EQ(Dispatch.FailureOf(alsoElsewhere), Failure::TakenByHotKey);
    EXPECT_EQ(changed, 2);
    Dispatch.ReadAnswers();
    expectMarks();
    EXPECT_EQ(changed, 4);
    Dispatch.ReadAnswers();  // nothing more
    EXPECT_EQ(Registrar.Batches.size(), 1u);

    // A pass with registrations held asks at once.
    other.ShortCut = MakeShortCut('D', ssShift | ssCtrl);
    Registrar.Batches.clear();
    Dispatch.RegisterAllHotKeys(list, true);
    EXPECT_FALSE(Dispatch.AnswersPending());
    EXPECT_EQ(Registrar.CombinationOf(other.Atom), std::make_pair(MOD_SHIFT | MOD_CONTROL, unsigned('D')));
    other.ShortCut = MakeShortCut('B', ssShift | ssCtrl);
    Dispatch.RegisterAllHotKeys(list);

    // After everything is let go (a Reload), any other call reads the answers first: one that
    // changes a hotkey, a capture, letting all go, another pass.
    const std::vector<std::function<void()>> calls = {
        [&] { Dispatch.ApplyHotKeyEntry(other); },
        [&] { Dispatch.SuspendForCapture(true), Dispatch.SuspendForCapture(false); },
        [&] { Dispatch.RegisterAllHotKeys(list); },
    };
    for (const auto& call : calls) {
        Dispatch.UnregisterAllHotKeys(list);
        Registrar.Batches.clear();
        Dispatch.RegisterAllHotKeys(list, true);
        ASSERT_TRUE(Dispatch.AnswersPending());
        call();
        expectMarks();
    }
    Dispatch.UnregisterAllHotKeys(list);
    Dispatch.RegisterAllHotKeys(list, true);
    Registrar.Batches.clear();
    Dispatch.UnregisterAllHotKeys(list);
    EXPECT_FALSE(Dispatch.AnswersPending());
    EXPECT_EQ(Registrar.Batches, (std::vector<size_t>{3, 2}));  // answered, then the two held let go
    EXPECT_EQ(Registrar.Count(), 0);
}

TEST_F(HotKeyDispatchTest, APressStartsOnlyTheHotKeysRegisteredUnderItsIdentifier) {
    THotZabro& first = AddHotKey("First", MakeShortCut('1', ssCtrl), {1});
    AddHotKey("Second", MakeShortCut('2', ssCtrl), {3});
    THotZabro& unregistered = AddHotKey("Unregistered", MakeShortCut('3', ssCtrl), {2});
    Dispatch.RegisterHotKeyEntry(first);
    Dispatch.RegisterHotKeyEntry(*HotKeyNamed("Second"));

    HotKeyDispatch::WMHotKey(*HotKeyFile->HotKeyList, first.Atom);
    EXPECT_EQ(Starts, (std::vector<unsigned>{ShowCodeForExecMode(1)}));
    // A hotkey without an identifier is not the target of a message that carries none.
    HotKeyDispatch::WMHotKey(*HotKeyFile->HotKeyList, 0);
    EXPECT_EQ(Starts.size(), 1u);

    // The tray item starts its hotkey by its tag, registered or not.
    HotKeyDispatch::StartMenuItem(*HotKeyFile->HotKeyList, unregistered.ID);
    EXPECT_EQ(Starts, (std::vector<unsigned>{ShowCodeForExecMode(1), ShowCodeForExecMode(2)}));
}

}  // namespace

// A desktop that answers later (the portal on KDE) takes the registration first and refuses it
// afterwards: the row then says why, the hotkey holds nothing, and a later pass asks again.
TEST_F(HotKeyDispatchTest, ARefusalThatComesLaterMarksTheHotKeyAndALaterPassAsksAgain) {
    THotZabro& refused = AddHotKey("Refused", CtrlAltA);
    THotZabro& kept = AddHotKey("Kept", CtrlAltB);
    TIDList& list = *HotKeyFile->HotKeyList;
    std::vector<std::string> changed;
    Dispatch.FailureChanged = [&](const THotZabro& hotkey) { changed.push_back(hotkey.Name); };
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Dispatch.FailureOf(refused), Failure::None);

    Registrar.UnregisterHotKey(refused.Atom);
    ASSERT_TRUE(Registrar.RegistrationFailed);
    Registrar.RegistrationFailed(refused.Atom, RegistrationFailure::TakenElsewhere);
    Registrar.RegistrationFailed(kept.Atom + 1000, RegistrationFailure::TakenElsewhere);  // no hotkey of ours
    EXPECT_EQ(Dispatch.FailureOf(refused), Failure::TakenElsewhere);
    EXPECT_EQ(Dispatch.FailureOf(kept), Failure::None);
    EXPECT_EQ(changed, std::vector<std::string>{"Refused"});

    // The other program let go: the next pass registers it again.
    Dispatch.RegisterAllHotKeys(list);
    EXPECT_EQ(Registrar.CombinationOf(refused.Atom), std::make_pair(CtrlAlt, unsigned('A')));
    EXPECT_EQ(Dispatch.FailureOf(refused), Failure::None);
}
