// File names outside the ANSI code page: saves, loads, the user's folders and the program's own
// folder go through the wide functions, so "数据" and "Büro é" are what the system sees.
#include "hotkeys/HotKeyFile.h"
#include "persist/Persist.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"
#include "platform/ProgramDir.h"
#include "platform/UserDirs.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class Win32WideNames : public ::testing::Test {
protected:
    void SetUp() override {
        PersistInitialize();
        RegisterHotKeyClasses();
        HotKeyFile = std::make_unique<THotKeyFile>();
    }
    void TearDown() override {
        HotKeysFinalize();
        PersistFinalize();
        SetProgramDirectoryForTests(std::string());
    }
};

TEST_F(Win32WideNames, SaveLoadAndReplaceInFoldersOutsideTheCodePage) {
    const std::string base = wintest::TempDirectory();
    for (const std::string folder : {"Jürgen é", "数据", "Ελληνικά"}) {
        SCOPED_TRACE(folder);
        const std::string directory = base + "\\" + folder;
        ASSERT_TRUE(CreatePrivateDirectory(directory));
        EXPECT_TRUE(IsWritableDirectory(directory));
        HotKeyFileName = directory + "\\Büro é.zbr";
        HotKeyFile->MinimizeAtStartup = true;
        SaveHotKeyFile();
        // Saved again over itself: the replace renames within the folder.
        SaveHotKeyFile();
        EXPECT_EQ(wintest::NamesIn(directory), std::vector<std::string>{"Büro é.zbr"});
        EXPECT_TRUE(StampOfFile(HotKeyFileName).Exists);
        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        EXPECT_TRUE(HotKeyFile->MinimizeAtStartup);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(ReadWholeFile(HotKeyFileName, bytes), FileIoResult::Ok);
        EXPECT_EQ(bytes.size(), 16384u);
    }
    // A name the error box shows keeps what Windows-1252 can hold.
    HotKeyFileName = base + "\\missing\\Büro.zbr";
    try {
        SaveHotKeyFile();
        ADD_FAILURE() << "a save into a missing folder succeeded";
    } catch (const Exception& error) {
        EXPECT_NE(error.Message.find("\\missing\\B\xFCro.zbr"), std::string::npos) << error.Message;
    }
}

// The first save into %APPDATA%\zabro creates it, also under a profile folder like "Jürgen".
TEST_F(Win32WideNames, TheUsersFolderOutsideTheCodePage) {
    const std::string base = wintest::TempDirectory() + "\\数据 Jürgen";
    ASSERT_TRUE(wintest::MakeDirectoryWide(base));
    const std::string previous = wintest::GetEnv("APPDATA");
    wintest::SetEnvWide("APPDATA", base);
    SetProgramDirectoryForTests(base + "\\no-such-program-directory");
    EXPECT_EQ(UserConfigDirectory(), base + "\\zabro");
    HotKeyFileName = DefaultHotKeyFileName();
    EXPECT_EQ(HotKeyFileName, base + "\\zabro\\KeyList.ZBR");
    SaveHotKeyFile();
    EXPECT_EQ(wintest::NamesIn(base + "\\zabro"), std::vector<std::string>{"KeyList.ZBR"});
    wintest::SetEnvWide("APPDATA", previous);
}

}  // namespace
