// SIGTERM while the start's first questions are open (the restore question, a load error):
// the real message box goes without an answer, the start ends in order and the recovery file
// stays, as at any other moment.
#include "ReliabilitySupport.h"

#include "app/FormMain.h"
#include "app/ZabroApplication.h"
#include "desktop/memory/MemoryHotKeyRegistrar.h"
#include "platform/MessageBox.h"
#include "tests/support/ScopedEnv.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QTimer>

#include <csignal>

namespace {

class StartSignalsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetProgramDirectoryForTests(Path(""));
        SetMessageBoxHook(nullptr);  // the real box, which only the signal closes
    }
    void TearDown() override { SetProgramDirectoryForTests(""); }
    std::string Path(const std::string& name) const {
        return name.empty() ? Dir.path().toStdString() : Dir.path().toStdString() + "/" + name;
    }

    // KeyList.ZBR with one hotkey and, newer, the recovery file with two.
    void WriteFileAndRecovery() {
        PersistInitialize();
        RegisterHotKeyClasses();
        HotKeyFileName = Path("KeyList.ZBR");
        HotKeyFile = MakeHotKeys(1, "file");
        SaveHotKeyFile();
        HotKeyFile = MakeHotKeys(2, "recovered");
        SaveRecoveryFile();
        HotKeysFinalize();
        PersistFinalize();
        const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, RecoveryFileName(Path("KeyList.ZBR")).c_str(), times, 0), 0);
    }

    QTemporaryDir Dir;
    ScopedEnv State{"XDG_STATE_HOME", Dir.path().toStdString() + "/state"};
};

TEST_F(StartSignalsTest, SigtermWhileAFirstQuestionIsOpenEndsTheStartInOrderAndKeepsTheRecoveryFile) {
    const struct {
        const char* what;
        bool loadError;
    } cases[] = {{"the restore question", false}, {"a load error", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Path("state"));
        WriteFileAndRecovery();
        if (c.loadError) std::ofstream(Path("KeyList.ZBR"), std::ios::binary | std::ios::trunc) << "not a hotkey file";
        const std::string recovery = RecoveryFileName(Path("KeyList.ZBR"));
        const std::vector<uint8_t> kept = FileContent(recovery);
        bool boxOpen = false;
        // Sent once the box waits for its answer; without the handling the test process ends here.
        QTimer::singleShot(300, [&] {
            boxOpen = QApplication::activeModalWidget() != nullptr;
            ::raise(SIGTERM);
        });
        ZabroApplication zabro([] { return std::make_unique<MemoryHotKeyRegistrar>(); });
        EXPECT_EQ(zabro.Start(""), !c.loadError);
        EXPECT_TRUE(boxOpen);
        EXPECT_TRUE(zabro.EndedBySignal());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(FileContent(recovery), kept) << "the recovery file is kept as it was";
        if (!c.loadError) {
            EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 1) << "no answer is no Yes";
            EXPECT_FALSE(zabro.MainForm()->Modified);
        }
    }
}

}  // namespace
