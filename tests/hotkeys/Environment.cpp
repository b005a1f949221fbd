// Starts the libraries once for all tests, in a program directory of our own whose default
// file holds one hotkey, so the catalogue's start has something to load.
#include "HotKeyTestSupport.h"

#include "persist/Persist.h"
#include "platform/ProgramDir.h"

#include <gtest/gtest.h>

namespace {

TempDir* ProgramDir = nullptr;
CatalogueStart Start;

class HotKeysEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ProgramDir = new TempDir();
        ASSERT_TRUE(ProgramDir->isValid());
        SetProgramDirectoryForTests(TestProgramDirectory());
        RecordBytes bytes;
        bytes.FileHead(true, 1).HotKeyHead(0, "Start", 0x4041, 0).Int(-1).Int(0);
        WriteFileBytes(TestProgramDirectory() + "/KeyList.ZBR", bytes.Data);
        PersistInitialize();
        HotKeysInitialize();
        Start.FileName = HotKeyFileName;
        Start.Count = HotKeyFile->HotKeyList->Count();
        Start.FirstName = Start.Count > 0 ? HotKeyFile->HotKeyAt(0)->Name : std::string();
        Start.Minimize = HotKeyFile->MinimizeAtStartup;
    }
    void TearDown() override {
        HotKeysFinalize();
        PersistFinalize();
        SetProgramDirectoryForTests(std::string());
        delete ProgramDir;
    }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new HotKeysEnvironment);

}  // namespace

const std::string& TestProgramDirectory() {
    static const std::string directory = ProgramDir->path();
    return directory;
}

const CatalogueStart& CatalogueStartState() { return Start; }
