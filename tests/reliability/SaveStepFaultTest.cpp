// Each step of a save refused in turn through the file calls' fault seam: the main window's
// Save shows the error, keeps the list marked as changed, leaves no temporary file, and the
// file keeps its old bytes (after the rename, which a failed folder flush follows, it holds
// the whole new list).
#include "ReliabilitySupport.h"
#include "tests/app/AppTestSupport.h"

#include "platform/FileIo.h"

#include <QPushButton>

namespace {

// A saved file holds the stream's bytes, padded to the stream's first size.
bool Holds(const std::vector<uint8_t>& file, const std::vector<uint8_t>& bytes) {
    return file.size() >= bytes.size() && std::equal(bytes.begin(), bytes.end(), file.begin());
}

class SaveStepFaultTest : public AppTest {
protected:
    void TearDown() override {
        SetFileStepFaultForTests(nullptr);
        AppTest::TearDown();
    }
};

TEST_F(SaveStepFaultTest, EveryRefusedStepIsShownAndLosesNothing) {
    const struct {
        const char* what;
        FileStep step;
        bool renamed;
    } cases[] = {
        {"create", FileStep::Create, false}, {"write", FileStep::Write, false},
        {"flush", FileStep::Flush, false},   {"owner and mode", FileStep::OwnerAndMode, false},
        {"rename", FileStep::Rename, false}, {"folder flush", FileStep::FolderFlush, true},
    };
    AddHotKey("kept", CtrlAltA, {0});
    SaveHotKeyFile();
    StartForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> old = FileContent(HotKeyFileName);
        const auto entries = DirectoryEntries(Path(""));
        AddHotKey(std::string("added before ") + c.what, 0, {0});
        Form->Modified = true;
        TObjectStream expected(0);
        expected.WriteObject(*HotKeyFile);

        int refused = 0;
        SetFileStepFaultForTests([&](FileStep step) { return step == c.step && ++refused == 1; });
        Messages.clear();
        Answers = {IDOK};
        Form->BtnSave->click();
        SetFileStepFaultForTests(nullptr);
        EXPECT_EQ(refused, 1) << "the step was never reached";
        ASSERT_EQ(Messages.size(), 1u) << "the failure was not shown";
        EXPECT_EQ(Messages[0].Style & 0xF0, MB_ICONSTOP);
        EXPECT_TRUE(Form->Modified);
        EXPECT_EQ(DirectoryEntries(Path("")), entries) << "a temporary file was left";
        if (c.renamed) {
            EXPECT_TRUE(Holds(FileContent(HotKeyFileName), expected.Bytes()));
        } else {
            EXPECT_EQ(FileContent(HotKeyFileName), old);
        }

        // The next Save goes through, without asking whether another program changed the file.
        Messages.clear();
        Form->BtnSave->click();
        EXPECT_TRUE(Messages.empty()) << Messages[0].Text;
        EXPECT_FALSE(Form->Modified);
        EXPECT_TRUE(Holds(FileContent(HotKeyFileName), expected.Bytes()));
    }
}

}  // namespace
