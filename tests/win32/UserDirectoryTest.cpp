// Where the hotkey file goes on Windows: beside the program when it may write there, else in
// %APPDATA%\zabro, which the first save creates.
#include "hotkeys/HotKeyFile.h"
#include "persist/Persist.h"
#include "platform/ProgramDir.h"
#include "platform/UserDirs.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct ScopedAppData {
    explicit ScopedAppData(const std::string& value) : Previous(wintest::GetEnv("APPDATA")) {
        wintest::SetEnv("APPDATA", value);
    }
    ~ScopedAppData() { wintest::SetEnv("APPDATA", Previous); }
    std::string Previous;
};

TEST(Win32UserDirectory, AppDataWithOrWithoutItsSeparator) {
    const std::string base = wintest::TempDirectory();
    for (const std::string& value : {base, base + "\\", base + "\\\\"}) {
        ScopedAppData appData(value);
        EXPECT_EQ(UserConfigDirectory(), base + "\\zabro") << value;
    }
    ScopedAppData none("");
    EXPECT_EQ(UserConfigDirectory(), "");
}

// Recovery files go to %LOCALAPPDATA%\zabro, made with its missing levels; one per hotkey file.
TEST(Win32UserDirectory, TheStateFolderIsInLocalAppData) {
    const std::string base = wintest::TempDirectory();
    const std::string previous = wintest::GetEnv("LOCALAPPDATA");
    wintest::SetEnv("LOCALAPPDATA", base + "\\local\\");
    EXPECT_EQ(UserStateDirectory(), base + "\\local\\zabro");
    EXPECT_TRUE(MakePrivateDirectory(UserStateDirectory()));
    EXPECT_TRUE(IsWritableDirectory(base + "\\local\\zabro"));
    const std::string recovery = RecoveryFileName(base + "\\keys\\KeyList.ZBR");
    EXPECT_EQ(recovery.rfind(base + "\\local\\zabro\\KeyList.ZBR-", 0), 0u) << recovery;
    EXPECT_NE(recovery, RecoveryFileName(base + "\\other\\KeyList.ZBR"));
    wintest::SetEnv("LOCALAPPDATA", "");
    EXPECT_EQ(UserStateDirectory(), "");
    wintest::SetEnv("LOCALAPPDATA", previous);
}

TEST(Win32UserDirectory, WritableDirectoriesAndNewOnes) {
    const std::string base = wintest::TempDirectory();
    EXPECT_TRUE(IsWritableDirectory(base));
    EXPECT_FALSE(IsWritableDirectory(base + "\\missing"));
    ASSERT_TRUE(wintest::WriteBytes(base + "\\file", {1}));
    EXPECT_FALSE(IsWritableDirectory(base + "\\file")) << "a file is no directory";
    EXPECT_TRUE(CreatePrivateDirectory(base + "\\new"));
    EXPECT_TRUE(CreatePrivateDirectory(base + "\\new")) << "one that exists is fine";
    EXPECT_TRUE(IsWritableDirectory(base + "\\new"));
    EXPECT_FALSE(CreatePrivateDirectory(base + "\\missing\\deeper"));
}

TEST(Win32UserDirectory, WithoutAWritableProgramDirectoryTheFileGoesToAppData) {
    const std::string base = wintest::TempDirectory();
    ScopedAppData appData(base);
    SetProgramDirectoryForTests(base + "\\no-such-program-directory");
    PersistInitialize();
    RegisterHotKeyClasses();
    HotKeyFile = std::make_unique<THotKeyFile>();
    const std::string expected = base + "\\zabro\\KeyList.ZBR";
    EXPECT_EQ(DefaultHotKeyFileName(), expected);
    EXPECT_EQ(CommandLineFileName("C:\\keys\\work"), "C:\\keys\\work.zbr");
    EXPECT_EQ(CommandLineFileName("D:work"), "D:work.zbr") << "a drive's current directory is a directory part";

    HotKeyFileName = expected;
    HotKeyFile->MinimizeAtStartup = true;
    SaveHotKeyFile();
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(wintest::ReadBytes(expected, bytes)) << "the first save creates the directory";
    // A bare name: the file of that name where the default file lives, else a new one in the
    // folder the name was typed in.
    EXPECT_EQ(CommandLineFileName("work", "C:\\typed"), "C:\\typed\\work.zbr");
    ASSERT_TRUE(wintest::WriteBytes(base + "\\zabro\\work.zbr", {1}));
    EXPECT_EQ(CommandLineFileName("work", "C:\\typed"), base + "\\zabro\\work.zbr");
    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
    EXPECT_TRUE(HotKeyFile->MinimizeAtStartup);

    HotKeysFinalize();
    PersistFinalize();
    SetProgramDirectoryForTests(std::string());
}

// An installed Zabro (under Program Files, or with the installer's uninstaller beside it) keeps
// its hotkeys in %APPDATA%\zabro even where it may write beside itself; a portable folder
// keeps them beside zabro.exe.
TEST(Win32UserDirectory, AnInstalledZabroKeepsItsFileInAppData) {
    const std::string base = wintest::TempDirectory();
    const std::string programFiles = base + "\\Program Files", installed = programFiles + "\\Zabro";
    const std::string elsewhere = base + "\\Tools\\Zabro", portable = base + "\\Stick\\Zabro";
    for (const std::string& dir : {programFiles, installed, base + "\\Tools", elsewhere, base + "\\Stick", portable})
        ASSERT_TRUE(wintest::MakeDirectory(dir)) << dir;
    ASSERT_TRUE(wintest::WriteBytes(elsewhere + "\\uninstall.exe", {1}));
    const std::string previous = wintest::GetEnv("ProgramFiles");
    wintest::SetEnv("ProgramFiles", programFiles);
    ScopedAppData appData(base);
    const std::pair<std::string, std::string> cases[] = {
        {installed, base + "\\zabro\\KeyList.ZBR"},
        {elsewhere, base + "\\zabro\\KeyList.ZBR"},
        {portable, portable + "\\KeyList.ZBR"},
        {programFiles + "Old", programFiles + "Old\\KeyList.ZBR"},  // only the folder itself and below
    };
    ASSERT_TRUE(wintest::MakeDirectory(programFiles + "Old"));
    for (const auto& [program, file] : cases) {
        SetProgramDirectoryForTests(program);
        EXPECT_EQ(DefaultHotKeyFileName(), file) << program;
    }
    SetProgramDirectoryForTests(std::string());
    wintest::SetEnv("ProgramFiles", previous);
}

}  // namespace
