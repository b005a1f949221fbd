// Where the default file and bare command-line names go when the program's directory may not
// be written (an installed program), and that the first save creates that directory.
#include "HotKeyTestSupport.h"

#include <QTemporaryDir>

#include "platform/Exception.h"
#include "platform/ProgramDir.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A program directory the checks may not write: root may write anywhere, so as root the
// checks run as "nobody" in a child process; any other user gets a read-only directory.
class UnwritableProgramDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Base.isValid());
        fs::permissions(Base.path().toStdString(), fs::perms(0755));
        for (const std::string* dir : {&Program, &Config, &Home}) fs::create_directory(*dir);
        fs::permissions(Program, fs::perms(geteuid() == 0 ? 0755 : 0555));
        fs::permissions(Config, fs::perms(0777));
        fs::permissions(Home, fs::perms(0777));
    }
    void TearDown() override { fs::permissions(Program, fs::perms(0755)); }

    // The checks' failures, one a line; empty when all held.
    std::string RunUnprivileged(const std::function<void(std::ostream& failures)>& checks) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            std::ostringstream failures;
            if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                failures << "cannot become nobody\n";
            else {
                SetProgramDirectoryForTests(Program);
                try {
                    checks(failures);
                } catch (const std::exception& error) {
                    failures << "exception: " << error.what() << "\n";
                }
            }
            const std::string text = failures.str();
            if (write(pipeEnds[1], text.data(), text.size()) < 0) _exit(2);
            _exit(0);
        }
        close(pipeEnds[1]);
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "child ended abnormally\n";
        return text;
    }

    QTemporaryDir Base;
    const std::string Program = Base.path().toStdString() + "/bin";
    const std::string Config = Base.path().toStdString() + "/config";
    const std::string Home = Base.path().toStdString() + "/home";
};

#define CHECK_EQ(actual, expected)                                                    \
    do {                                                                              \
        const std::string a = (actual), e = (expected);                               \
        if (a != e) failures << #actual << " is " << a << ", expected " << e << "\n"; \
    } while (false)

TEST_F(UnwritableProgramDirectory, NamesGoToTheUserConfigurationDirectory) {
    const struct {
        std::optional<std::string> xdgConfigHome;
        std::string directory;
    } cases[] = {
        {Config, Config + "/zabro"},
        {Config + "/", Config + "/zabro"},
        {std::nullopt, Home + "/.config/zabro"},
        {std::string(), Home + "/.config/zabro"},
        {std::string("config"), Home + "/.config/zabro"},  // relative: ignored
    };
    const std::string failures = RunUnprivileged([&](std::ostream& failures) {
        setenv("HOME", Home.c_str(), 1);
        for (const auto& c : cases) {
            if (c.xdgConfigHome)
                setenv("XDG_CONFIG_HOME", c.xdgConfigHome->c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
            CHECK_EQ(DefaultHotKeyFileName(), c.directory + "/KeyList.ZBR");
            // A new file: where the user typed its name.
            CHECK_EQ(CommandLineFileName("work", "/start"), "/start/work.zbr");
            // Names with a directory part are taken as given.
            CHECK_EQ(CommandLineFileName("keys/work"), "keys/work.zbr");
            CHECK_EQ(CommandLineFileName("/srv/work.set"), "/srv/work.set");
        }
    });
    EXPECT_EQ(failures, "");
}

TEST_F(UnwritableProgramDirectory, FirstSaveCreatesTheUserDirectoryPrivately) {
    const std::string directory = Config + "/nested/zabro";  // two missing levels
    const std::string failures = RunUnprivileged([&](std::ostream& failures) {
        setenv("XDG_CONFIG_HOME", (Config + "/nested").c_str(), 1);
        HotKeyFile = std::make_unique<THotKeyFile>();
        HotKeyFile->HotKeyList->Add(MakeHotKey("kept", 0x4041));
        HotKeyFileName = DefaultHotKeyFileName();
        CHECK_EQ(HotKeyFileName, directory + "/KeyList.ZBR");
        LoadHotKeyFile();  // nothing there yet: no error, nothing created
        if (fs::exists(directory)) failures << "created by a load\n";
        SaveHotKeyFile();
        SaveHotKeyFile();  // the directory exists now
        if (ReadFileBytes(HotKeyFileName).size() != 16384) failures << "file not written\n";
        for (const std::string& level : {Config + "/nested", directory})
            if ((fs::status(level).permissions() & fs::perms::all) != fs::perms(0700))
                failures << level << " is not private\n";

        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        if (HotKeyFile->HotKeyList->Count() != 1) failures << "not loaded back\n";

        // Only the user's directory is made: another missing directory is still an error.
        HotKeyFileName = Config + "/elsewhere/keys.zbr";
        try {
            SaveHotKeyFile();
            failures << "saved into a missing directory\n";
        } catch (const EFCreateError&) {
        }
        if (fs::exists(Config + "/elsewhere")) failures << "created another directory\n";
    });
    EXPECT_EQ(failures, "");
}

TEST_F(UnwritableProgramDirectory, FileBesideTheProgramIsReadUntilTheUserHasOwnCopy) {
    // As on read-only media: the program's directory carries a default file and a work file.
    fs::permissions(Program, fs::perms(0755));
    const std::vector<uint8_t> shipped =
        RecordBytes().FileHead(true, 1).HotKeyHead(0, "shipped", 0x4041, 0).Int(-1).Int(0).Data;
    WriteFileBytes(Program + "/KeyList.ZBR", shipped);
    WriteFileBytes(Program + "/work.zbr",
                   RecordBytes().FileHead(false, 1).HotKeyHead(0, "work", 0x4042, 0).Int(-1).Int(0).Data);
    if (geteuid() != 0) fs::permissions(Program, fs::perms(0555));
    const std::string failures = RunUnprivileged([&](std::ostream& failures) {
        setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
        HotKeyFileName = DefaultHotKeyFileName();
        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        CHECK_EQ(HotKeyFileName, Config + "/zabro/KeyList.ZBR");
        CHECK_EQ(HotKeyFile->HotKeyList->Count() == 1 ? HotKeyFile->HotKeyAt(0)->Name : "(none)", "shipped");

        // The first save makes the user's own copy, which is what loads from then on.
        HotKeyFile->HotKeyList->Add(MakeHotKey("mine", 0x4043));
        SaveHotKeyFile();
        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        if (HotKeyFile->HotKeyList->Count() != 2) failures << "the user's copy is not what loads\n";
        if (ReadFileBytes(Program + "/KeyList.ZBR") != shipped) failures << "the shipped file changed\n";

        LoadCommandLineFile("work");
        CHECK_EQ(HotKeyFileName, Config + "/zabro/work.zbr");
        CHECK_EQ(HotKeyFile->HotKeyList->Count() == 1 ? HotKeyFile->HotKeyAt(0)->Name : "(none)", "work");
        // Only bare names in the user's directory look beside the program.
        HotKeyFileName = Config + "/other/KeyList.ZBR";
        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        if (HotKeyFile->HotKeyList->Count() != 0) failures << "another directory read the shipped file\n";
    });
    EXPECT_EQ(failures, "");
}

TEST_F(UnwritableProgramDirectory, UnwritableUserDirectoryFailsWithTheCreateError) {
    fs::permissions(Config, fs::perms(0555));
    const std::string failures = RunUnprivileged([&](std::ostream& failures) {
        setenv("XDG_CONFIG_HOME", Config.c_str(), 1);
        HotKeyFileName = DefaultHotKeyFileName();
        try {
            SaveHotKeyFile();
            failures << "saved\n";
        } catch (const EFCreateError& error) {
            CHECK_EQ(error.Message, "Kann Datei " + Config + "/zabro/KeyList.ZBR nicht erstellen");
        }
    });
    fs::permissions(Config, fs::perms(0777));
    EXPECT_EQ(failures, "");
}

// A folder that holds a KeyList.ZBR is a portable copy and keeps it; any other (a build folder)
// leaves the hotkeys in the user's directory, where cleaning the build cannot take them.
TEST(WritableProgramDirectory, KeepsItsFileBesideTheProgramOnlyWhenOneIsThere) {
    QTemporaryDir config;
    QTemporaryDir build;
    ASSERT_TRUE(config.isValid() && build.isValid());
    ScopedEnv xdg("XDG_CONFIG_HOME", config.path().toStdString());
    EXPECT_EQ(DefaultHotKeyFileName(), TestProgramDirectory() + "/KeyList.ZBR");
    SetProgramDirectoryForTests(build.path().toStdString());
    EXPECT_EQ(DefaultHotKeyFileName(), config.path().toStdString() + "/zabro/KeyList.ZBR");
    SetProgramDirectoryForTests(TestProgramDirectory());
}

}  // namespace

// An installed program never writes beside itself, even where it may (root in /usr/bin); a copy
// anywhere else keeps its file beside it.
TEST(InstalledProgramDirectory, KeepsTheFileInTheUsersDirectoryWhateverItMayWrite) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const std::string config = base.path().toStdString() + "/config";
    const std::string unpacked = base.path().toStdString();
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    const struct {
        std::string directory;
        bool installed;
    } cases[] = {
        {"/usr/bin", true},         {"/usr/local/bin", true}, {"/usr/lib/zabro/", true}, {"/usr2/bin", false},
        {"/usr/../opt/bin", false}, {"/opt/zabro", false},    {unpacked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        EXPECT_EQ(IsInstalledProgramDirectory(c.directory), c.installed);
    }
    SetProgramDirectoryForTests("/usr/bin");
    EXPECT_EQ(DefaultHotKeyFileName(), config + "/zabro/KeyList.ZBR");
    SetProgramDirectoryForTests(unpacked);
    EXPECT_EQ(DefaultHotKeyFileName(), config + "/zabro/KeyList.ZBR") << "no file beside it";
    WriteFileBytes(unpacked + "/KeyList.ZBR", std::vector<uint8_t>(16384, 0));
    EXPECT_EQ(DefaultHotKeyFileName(), unpacked + "/KeyList.ZBR") << "a portable copy";
    SetProgramDirectoryForTests("");
}
