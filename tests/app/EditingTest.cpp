// New, Edit and Delete of hotkeys, their registration under the atoms of their identifiers,
// and the dispatch of a pressed combination.
#include "AppTestSupport.h"

#include "dialogs/FormHotKeyDefine.h"
#include "platform/GlobalAtoms.h"

#include <QIcon>
#include <QSignalSpy>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// What the definition dialog is answered with.
struct Definition {
    std::optional<std::string> Name;         // typed over the name when set
    std::optional<uint16_t> KeyCode;         // captured with Ctrl+Alt when set
    std::vector<int32_t> AddedCommandModes;  // commands added to the working copy
    bool Ok = true;
};

}  // namespace

class EditingTest : public AppTest {
protected:
    void Answer(const Definition& definition) {
        WhenModal<TFormHotKeyDefine>([definition](TFormHotKeyDefine& dialog) {
            if (definition.Name) dialog.TxtName->setText(FromCp1252(*definition.Name));
            if (definition.KeyCode) dialog.TxtKeyKeyDown(*definition.KeyCode, ssCtrl | ssAlt);
            for (int32_t mode : definition.AddedCommandModes) {
                auto command = std::make_unique<THotKeyCommand>();
                command->Name = "added";
                command->CommandLine = "true";
                command->ExecMode = mode;
                dialog.HotKey->Commands->Add(std::move(command));
            }
            (definition.Ok ? dialog.BtnOK : dialog.BtnCancel)->click();
        });
    }

    void New(const Definition& definition) {
        Answer(definition);
        Form->BtnNew->click();
    }

    void Edit(int row, const Definition& definition) {
        Select(row);
        Answer(definition);
        Form->BtnEdit->click();
    }

    QString MarkOf(const std::string& name) const {
        return Form->LBListe->model()->index(RowOf(name), 0).data(Qt::ToolTipRole).toString();
    }

    int RowOf(const std::string& name) const {
        const std::vector<std::string> lines = ListLines();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].rfind(name + " (", 0) == 0) return static_cast<int>(i);
        return -1;
    }

    bool PressRuns(unsigned modifiers, unsigned key) {
        const size_t before = Starts.size();
        Keys->Press(modifiers, key);
        Pump();
        return Starts.size() > before;
    }
};

TEST_F(EditingTest, NewGivesIdentifiersFromLastIdAndRegistersUnderTheirAtoms) {
    StartForm();
    New({"first", 'A', {0}});
    THotZabro* first = HotKeyNamed("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ID, 0);
    EXPECT_EQ(first->Atom, GlobalFindAtomA("THotZabro0"));
    EXPECT_NE(first->Atom, 0);
    EXPECT_EQ(HeldBy(*first), std::make_pair(CtrlAlt, 0x41u));
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(MenuHotKeys(), std::vector<std::string>{"first"});

    New({"second", 'B', {}});
    EXPECT_EQ(HotKeyNamed("second")->ID, 1);
    EXPECT_EQ(HotKeyNamed("second")->Atom, GlobalFindAtomA("THotZabro1"));

    // Identifiers are never reused: deleting the highest does not give it back.
    Select(RowOf("second"));
    Answers = {IDYES};
    Form->BtnDelete->click();
    New({"third", 'C', {}});
    EXPECT_EQ(HotKeyNamed("third")->ID, 2);
    EXPECT_EQ(HotKeyFile->HotKeyList->LastID, 2);
}

TEST_F(EditingTest, NewCancelledChangesNothing) {
    AddHotKey("kept", CtrlAltA);
    StartForm();
    New({"dropped", 'B', {0}, false});
    EXPECT_EQ(ListLines(), std::vector<std::string>{"kept (Strg+Alt+A)"});
    EXPECT_EQ(MenuHotKeys(), std::vector<std::string>{"kept"});
    EXPECT_EQ(HotKeyFile->HotKeyList->LastID, 0);
    EXPECT_FALSE(Form->Modified);
    EXPECT_FALSE(PressRuns(CtrlAlt, 'B'));
}

// OK sets the mark even without a change; Cancel keeps the old combination working; a new
// combination frees the old one and holds the new one, under the same identifier.
TEST_F(EditingTest, EditAppliesTheCombinationAfterOkAndCancel) {
    THotZabro& hotkey = AddHotKey("h", CtrlAltA, {0});
    StartForm();
    const uint16_t atom = hotkey.Atom;

    Edit(0, {std::nullopt, std::nullopt, {}, false});
    EXPECT_FALSE(Form->Modified);
    EXPECT_EQ(HeldBy(hotkey), std::make_pair(CtrlAlt, 0x41u));

    Edit(0, {std::nullopt, std::nullopt, {}, true});
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(ListLines(), std::vector<std::string>{"h (Strg+Alt+A)"});

    Edit(0, {std::nullopt, 'B', {}, true});
    EXPECT_EQ(hotkey.Atom, atom);
    EXPECT_EQ(HeldBy(hotkey), std::make_pair(CtrlAlt, 0x42u));
    EXPECT_FALSE(PressRuns(CtrlAlt, 'A'));
    EXPECT_TRUE(PressRuns(CtrlAlt, 'B'));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"h (Strg+Alt+B)"});
}

TEST_F(EditingTest, SuperIsRegisteredAsTheWindowsKeyModifier) {
    THotZabro& hotkey = AddHotKey("s", 0x5045 /* Super+Ctrl+E */, {0});
    StartForm();
    EXPECT_EQ(HeldBy(hotkey), std::make_pair(MOD_WIN | MOD_CONTROL, 0x45u));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"s (Super+Strg+E)"});
    EXPECT_FALSE(PressRuns(MOD_CONTROL, 'E'));
    EXPECT_TRUE(PressRuns(MOD_WIN | MOD_CONTROL, 'E'));
}

// A press while the definition dialog is open starts the stored commands, not the copy.
TEST_F(EditingTest, PressDuringEditStartsTheStoredCommands) {
    AddHotKey("h", CtrlAltA, {1});
    StartForm();
    std::vector<unsigned> startedInside;
    Select(0);
    WhenModal<TFormHotKeyDefine>([&](TFormHotKeyDefine& dialog) {
        dialog.HotKey->Commands->FreeAll();
        auto command = std::make_unique<THotKeyCommand>();
        command->CommandLine = "true";
        command->ExecMode = 2;
        dialog.HotKey->Commands->Add(std::move(command));
        Keys->Press(CtrlAlt, 'A');
        Pump();
        startedInside = Starts;
        dialog.BtnCancel->click();
    });
    Form->BtnEdit->click();
    EXPECT_EQ(startedInside, std::vector<unsigned>{SW_SHOWMAXIMIZED});
}

// Two hotkeys on one combination: the lower ID holds it; once it is deleted the other takes it
// at once, without waiting for another dialog to close.
TEST_F(EditingTest, SharedCombinationPassesOnWhenItsHolderIsDeleted) {
    AddHotKey("low", CtrlAltA, {0});
    THotZabro& high = AddHotKey("high", CtrlAltA, {1});
    StartForm();
    EXPECT_EQ(HeldBy(*HotKeyNamed("low")), std::make_pair(CtrlAlt, 0x41u));
    EXPECT_EQ(HeldBy(high), std::nullopt);
    // The row of the one that lost says so; its text stays.
    EXPECT_EQ(Line(RowOf("high")), "high (Strg+Alt+A)");
    EXPECT_TRUE(MarkOf("high").contains(QStringLiteral("another hotkey")));
    EXPECT_TRUE(MarkOf("low").isEmpty());

    Select(RowOf("low"));
    Answers = {IDYES};
    QSignalSpy changed(Form->LBListe->model(), &QAbstractItemModel::dataChanged);
    Form->BtnDelete->click();
    EXPECT_EQ(HeldBy(high), std::make_pair(CtrlAlt, 0x41u));
    EXPECT_TRUE(PressRuns(CtrlAlt, 'A'));
    EXPECT_EQ(Starts.back(), SW_SHOWMAXIMIZED);
    EXPECT_TRUE(MarkOf("high").isEmpty());
    EXPECT_FALSE(changed.isEmpty());  // the view is told, so the icon goes from the screen
}

// The mark follows every pass: a combination another program holds is marked until that
// program lets it go; one that the edit dialog gives a free combination loses its mark at once.
TEST_F(EditingTest, RowsMarkCombinationsHeldElsewhereUntilTheyWork) {
    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'C');
    AddHotKey("Calc", 0xC043);
    AddHotKey("Editor", 0xC045);
    StartForm();
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Calc (Strg+Alt+C)", "Editor (Strg+Alt+E)"}));
    EXPECT_TRUE(MarkOf("Calc").contains(QStringLiteral("another program")));
    EXPECT_FALSE(Form->LBListe->model()->index(RowOf("Calc"), 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_TRUE(Form->LBListe->model()->index(RowOf("Editor"), 0).data(Qt::DecorationRole).isNull());

    MemoryHotKeyRegistrar::ReleaseAllOtherPrograms();
    Form->FormActivate();
    EXPECT_TRUE(MarkOf("Calc").isEmpty());

    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'D');
    Edit(RowOf("Editor"), {std::nullopt, 'D', {}, true});
    EXPECT_TRUE(MarkOf("Editor").contains(QStringLiteral("another program")));
    Edit(RowOf("Editor"), {std::nullopt, 'F', {}, true});
    EXPECT_TRUE(MarkOf("Editor").isEmpty());
}

// The start's answers are read from the event loop: until then a row shows no mark from them,
// a press already works (the grab took effect when it was made), and the marks come after.
TEST_F(EditingTest, TheStartsMarksComeWithItsAnswersAndAPressBeforeThemWorks) {
    MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'C');
    AddHotKey("Calc", 0xC043);
    AddHotKey("Editor", 0xC045, {SW_SHOWNORMAL});
    AddHotKey("Editor too", 0xC045);
    // As on X11: a registration sent ahead works at once, its answer is read later.
    struct Ahead : MemoryHotKeyRegistrar {
        bool SendsAhead() const override { return true; }
        void SendAhead(std::vector<Registration>& batch) override {
            for (size_t i = Sent; i < batch.size(); ++i) RegisterHotKey(batch[i].Id, batch[i].Modifiers, batch[i].Key);
            Sent = batch.size();
        }
        void RegisterHotKeys(std::vector<Registration>& batch) override {
            Sent = 0;
            HotKeyRegistrar::RegisterHotKeys(batch);
        }
        size_t Sent = 0;
    };
    Form = std::make_unique<TFormMain>(std::make_unique<Ahead>());
    Keys = static_cast<MemoryHotKeyRegistrar*>(&Form->Registrar());
    Form->IsTrayAvailable = [this] { return TrayAvailable; };
    Form->FormActivate();
    ASSERT_TRUE(Form->RegistrationAnswersPending());
    EXPECT_TRUE(MarkOf("Calc").isEmpty());
    EXPECT_TRUE(MarkOf("Editor too").contains(QStringLiteral("another hotkey")));
    EXPECT_TRUE(PressRuns(CtrlAlt, 'E'));
    EXPECT_FALSE(Form->RegistrationAnswersPending());
    EXPECT_TRUE(MarkOf("Calc").contains(QStringLiteral("another program")));
    EXPECT_TRUE(MarkOf("Editor").isEmpty());
    EXPECT_TRUE(MarkOf("Editor too").contains(QStringLiteral("another hotkey")));
}

// The selection stays on the hotkey the user picked, wherever a rename sorts it, so the next
// Delete removes that one; a new hotkey is selected.
TEST_F(EditingTest, SelectionFollowsTheHotKeyAndANewOneIsSelected) {
    AddHotKey("Alpha", CtrlAltA);
    AddHotKey("Bravo", CtrlAltB);
    StartForm();
    Edit(RowOf("Alpha"), {"Zulu", std::nullopt, {}, true});
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"Bravo (Strg+Alt+B)", "Zulu (Strg+Alt+A)"}));
    EXPECT_EQ(SelectedLine(), "Zulu (Strg+Alt+A)");
    Answers = {IDYES};
    Form->BtnDelete->click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{"Bravo (Strg+Alt+B)"});
    EXPECT_EQ(SelectedLine(), "(none)");

    New({"Able", 'C', {}});
    EXPECT_EQ(SelectedLine(), "Able (Strg+Alt+C)");
    New({"Charlie", 'D', {}});
    EXPECT_EQ(SelectedLine(), "Charlie (Strg+Alt+D)");
}

// Two hotkeys with one identifier (a list may hold them): Delete removes the selected row's
// own hotkey, and the other keeps working.
TEST_F(EditingTest, DeleteRemovesTheSelectedRowsOwnHotKey) {
    THotZabro& first = AddHotKey("Echo", 0xC045, {0});
    THotZabro& second = AddHotKey("Delta", 0xC044, {1});
    second.ID = first.ID;
    StartForm();
    Select(RowOf("Delta"));
    Answers = {IDYES};
    Form->BtnDelete->click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{"Echo (Strg+Alt+E)"});
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 1);
    EXPECT_EQ(HotKeyFile->HotKeyAt(0)->Name, "Echo");
    Form->FormActivate();
    EXPECT_EQ(HeldBy(*HotKeyNamed("Echo")), std::make_pair(CtrlAlt, 0x45u));
    EXPECT_TRUE(PressRuns(CtrlAlt, 'E'));
}

TEST_F(EditingTest, HotKeyWithoutKeyIsInTheMenuButNotRegistered) {
    THotZabro& hotkey = AddHotKey("menu only", 0, {3});
    StartForm();
    EXPECT_NE(hotkey.Atom, 0);
    EXPECT_EQ(HeldBy(hotkey), std::nullopt);
    ASSERT_TRUE(PickMenuItem("menu only"));
    EXPECT_EQ(Starts, std::vector<unsigned>{SW_SHOWNA});
}

TEST_F(EditingTest, DeleteAsksWithNoAsDefaultAndRemovesOnlyOnYes) {
    AddHotKey("x", CtrlAltA, {0});
    StartForm();
    Select(0);
    Answers = {IDNO};
    Form->BtnDelete->click();
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Erase Data");
    // The question names the hotkey first; the catalogue's text follows as it is.
    EXPECT_EQ(Messages[0].Text, "Delete the hotkey \"x\"?\nClick Yes to delete or No to cancel");
    EXPECT_EQ(Messages[0].Style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(RowCount(), 1);
    EXPECT_FALSE(Form->Modified);

    Answers = {IDYES};
    Form->BtnDelete->click();
    EXPECT_EQ(RowCount(), 0);
    EXPECT_TRUE(Form->Modified);
    EXPECT_TRUE(MenuHotKeys().empty());
    // Its combination is free at once for everybody else.
    MemoryHotKeyRegistrar other;
    EXPECT_TRUE(other.RegisterHotKey(1, CtrlAlt, 'A'));
}

// Without a selected line Edit, Delete and a double click in the list show message 8 in
// English; nothing opens and nothing changes.
TEST_F(EditingTest, NoSelectionShowsTheEnglishMessage) {
    StartForm();
    Answers = {IDOK, IDOK, IDOK};
    Form->BtnEdit->click();
    Form->BtnDelete->click();
    QTest::mouseDClick(Form->LBListe->viewport(), Qt::LeftButton, {}, QPoint(20, 100));
    ASSERT_EQ(Messages.size(), 3u);
    for (const ShownMessage& message : Messages) {
        EXPECT_EQ(message.Caption, "No item selected");
        EXPECT_EQ(message.Text, "It is necessary to select an item out of the list");
        EXPECT_EQ(message.Style, MB_OK | MB_ICONEXCLAMATION);
    }
    EXPECT_FALSE(Form->Modified);
}

TEST_F(EditingTest, DoubleClickOnALineEdits) {
    AddHotKey("h", CtrlAltA);
    StartForm();
    Answer({"renamed", std::nullopt, {}, true});
    const QRect line = Form->LBListe->visualRect(Form->LBListe->model()->index(0, 0));
    QTest::mouseClick(Form->LBListe->viewport(), Qt::LeftButton, {}, line.center());
    QTest::mouseDClick(Form->LBListe->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(ListLines(), std::vector<std::string>{"renamed (Strg+Alt+A)"});
    EXPECT_EQ(MenuHotKeys(), std::vector<std::string>{"renamed"});
}

// Commands start in the order they were added (by ID), whatever their names.
TEST_F(EditingTest, PressStartsEveryCommandInIdOrder) {
    THotZabro& hotkey = AddHotKey("h", CtrlAltA, {3, 1, 2});
    hotkey.CommandAt(0)->Name = "z";
    hotkey.CommandAt(2)->Name = "a";
    StartForm();
    EXPECT_TRUE(PressRuns(CtrlAlt, 'A'));
    EXPECT_EQ(Starts, (std::vector<unsigned>{SW_SHOWNA, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED}));
}

TEST_F(EditingTest, RegistrationsEndWithTheWindow) {
    AddHotKey("h", CtrlAltA);
    StartForm();
    Form.reset();
    MemoryHotKeyRegistrar other;
    EXPECT_TRUE(other.RegisterHotKey(1, CtrlAlt, 'A'));
}

namespace {
// A desktop that can hold back its global shortcuts for the program while it captures.
class BlockingRegistrar : public MemoryHotKeyRegistrar {
public:
    bool BlockForCapture(bool on) override {
        Calls.push_back(on);
        return true;
    }
    std::vector<bool> Calls;
};
}  // namespace

// While the key edit has the focus the list's own combinations are let go, so a combination
// the list uses reaches the edit ("used by ..."); they come back when the edit loses the
// focus and when the dialog closes, and one that another program took meanwhile is marked.
TEST_F(EditingTest, CaptureLetsTheListsCombinationsGoWhileTheKeyEditHasTheFocus) {
    AddHotKey("One", CtrlAltA, {0});
    AddHotKey("Two", CtrlAltB, {0});
    StartForm();
    std::vector<std::string> marksChanged;
    Form->Registrations().FailureChanged = [&](const THotZabro& hotkey) { marksChanged.push_back(hotkey.Name); };
    Select(RowOf("Two"));
    struct Seen {
        int HeldBeforeFocus = -1, HeldWhileCapturing = -1, HeldAfterLeaving = -1, HeldWhileCapturingAgain = -1;
        bool PressRanWhileCapturing = true;
        QString UsedBy;
    } seen;
    WhenModal<TFormHotKeyDefine>([&](TFormHotKeyDefine& dialog) {
        seen.HeldBeforeFocus = Keys->Count();
        dialog.TxtKey->setFocus(Qt::TabFocusReason);
        Pump();
        seen.HeldWhileCapturing = Keys->Count();
        seen.PressRanWhileCapturing = PressRuns(CtrlAlt, 'A');
        QTest::keyClick(dialog.TxtKey, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
        seen.UsedBy = dialog.LabUsedBy->isVisible() ? dialog.LabUsedBy->text() : QString();
        Pump();  // the capture moved the focus on to the command list
        seen.HeldAfterLeaving = Keys->Count();
        dialog.TxtKey->setFocus(Qt::TabFocusReason);
        Pump();
        seen.HeldWhileCapturingAgain = Keys->Count();
        // Another program takes the edited hotkey's combination during the capture.
        MemoryHotKeyRegistrar::HoldByOtherProgram(CtrlAlt, 'B');
        dialog.BtnCancel->click();
    });
    Form->BtnEdit->click();
    EXPECT_EQ(seen.HeldBeforeFocus, 2);
    EXPECT_EQ(seen.HeldWhileCapturing, 0);
    EXPECT_FALSE(seen.PressRanWhileCapturing);
    EXPECT_EQ(seen.UsedBy, "used by One");
    EXPECT_EQ(seen.HeldAfterLeaving, 2);
    EXPECT_EQ(seen.HeldWhileCapturingAgain, 0);
    EXPECT_FALSE(Form->Registrations().CaptureSuspended());
    EXPECT_EQ(HeldBy(*HotKeyNamed("One")), std::make_pair(CtrlAlt, 0x41u));
    EXPECT_EQ(HeldBy(*HotKeyNamed("Two")), std::nullopt);
    EXPECT_TRUE(MarkOf("Two").contains(QStringLiteral("another program")));
    EXPECT_EQ(marksChanged, std::vector<std::string>{"Two"});  // nothing flickered during the capture
    EXPECT_TRUE(PressRuns(CtrlAlt, 'A'));
}

// A registrar that blocks the desktop's shortcuts itself keeps the registrations; it is told
// once when the capture starts and once when it ends, also when the dialog goes with the focus
// still in the key edit.
TEST_F(EditingTest, ARegistrarThatBlocksForTheCaptureKeepsTheRegistrations) {
    AddHotKey("One", CtrlAltA);
    Form = std::make_unique<TFormMain>(std::make_unique<BlockingRegistrar>());
    auto* keys = static_cast<BlockingRegistrar*>(&Form->Registrar());
    Keys = keys;
    Form->show();
    Pump();
    int heldWhileCapturing = -1;
    std::vector<bool> callsWhileCapturing;
    WhenModal<TFormHotKeyDefine>([&](TFormHotKeyDefine& dialog) {
        dialog.TxtKey->setFocus(Qt::TabFocusReason);
        Pump();
        heldWhileCapturing = Keys->Count();
        callsWhileCapturing = keys->Calls;
        dialog.BtnCancel->click();
    });
    Form->BtnNew->click();
    EXPECT_EQ(heldWhileCapturing, 1);
    EXPECT_EQ(callsWhileCapturing, std::vector<bool>{true});
    EXPECT_EQ(keys->Calls, (std::vector<bool>{true, false}));
}
