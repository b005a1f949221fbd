// What another local user can plant never takes over a start: recovery files come only from the
// user's private state folder, the lock and the socket live only in a private runtime folder.
// Run as root, the other user's files belong to nobody.
#include "ReliabilitySupport.h"

#include "app/Recovery.h"
#include "app/SingleInstance.h"
#include "messages/Messages.h"
#include "platform/MessageBox.h"
#include "platform/UserDirs.h"
#include "tests/support/ScopedEnv.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>

namespace {

// Gives the permission bits without the file type, or 0 when there is no such entry. lstat does
// not follow links, so a link in place of a folder or file is not judged by its target's mode.
mode_t ModeOf(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

class RecoveryPlacementTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        MessagesInitialize();
        State = Path("state");
        // Every question is answered with Yes, so whatever is offered is also taken in, and the
        // texts are kept to count the questions. The hook holds this fixture, so TearDown removes
        // it before anything else.
        SetMessageBoxHook([this](const std::string& text, const std::string&, unsigned) {
            Asked.push_back(text);
            return IDYES;
        });
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        MessagesFinalize();
        CatalogueTest::TearDown();
    }
    // The file with one hotkey, an hour old, so that whatever is written afterwards is newer.
    void SaveOldFile() {
        HotKeyFile = MakeHotKeys(1, "file");
        SaveHotKeyFile();
        // The first entry leaves the access time alone; the second sets the modification time 3600
        // seconds back.
        const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, HotKeyFileName.c_str(), times, 0), 0);
    }
    // A valid hotkey file with the other user's command, as they would plant it.
    std::string ForeignHotKeys() {
        // SaveHotKeyFile works on the global catalogue and file name, so both are swapped for the
        // save and set again afterwards. The catalogue left in memory has one hotkey and the
        // planted file has two, so a count tells later which of them is loaded.
        const std::unique_ptr<THotKeyFile> mine = std::exchange(HotKeyFile, MakeHotKeys(2, "planted"));
        const std::string planted = Path("planted.zbr");
        const std::string name = std::exchange(HotKeyFileName, planted);
        SaveHotKeyFile();
        HotKeyFileName = name;
        HotKeyFile = MakeHotKeys(1, "file");
        return planted;
    }

    std::string State;
    // Set while the fixture is constructed, before SetUp runs. Path can be used here because the
    // base class, with its Dir, is constructed first.
    ScopedEnv StateHome{"XDG_STATE_HOME", Path("state")};
    std::vector<std::string> Asked;
};

TEST_F(RecoveryPlacementTest, TheRecoveryFileIsPrivateAndNamedAfterTheWholePathWhateverItsLength) {
    const std::string longName(250, 'k');  // with ".zbr", 254 bytes: no room for a suffix
    const struct {
        std::string file;
    } cases[] = {{Path("KeyList.ZBR")}, {Path(longName + ".zbr")}, {Path("Schlüssel.zbr")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        HotKeyFileName = c.file;
        HotKeyFile = MakeHotKeys(3, "kept");
        SaveRecoveryFile();
        const std::string recovery = RecoveryFileName(c.file);
        EXPECT_EQ(recovery.rfind(State + "/zabro/", 0), 0u) << recovery;
        // 255 bytes is the usual limit for one name in a Linux folder. The 254-byte name leaves
        // one byte, so the recovery name cannot be the file's name with a longer suffix.
        EXPECT_LE(std::filesystem::path(recovery).filename().string().size(), 255u);
        EXPECT_EQ(ModeOf(State + "/zabro"), 0700u);
        EXPECT_EQ(ModeOf(recovery), 0600u);
        // The test does not save the hotkey file itself first, so the recovery file has to count
        // as newer without one.
        EXPECT_TRUE(RecoveryFileIsNewer());
        LoadRecoveryFile();
        EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 3);
        // Loading uses the recovery file up, so the same state is not offered again at the next
        // start.
        EXPECT_FALSE(std::filesystem::exists(recovery));
    }
    // One file per hotkey file: the same name in another folder has its own.
    EXPECT_NE(RecoveryFileName(Path("a/KeyList.ZBR")), RecoveryFileName(Path("b/KeyList.ZBR")));
    // Neither folder is created here, so names have to come from the path alone, and two spellings
    // of one path must give one name.
    EXPECT_EQ(RecoveryFileName(Path("a/KeyList.ZBR")), RecoveryFileName(Path("a/./KeyList.ZBR")));
}

TEST_F(RecoveryPlacementTest, AnExistingStateFolderIsNarrowedAndAFolderThatIsALinkIsRefused) {
    ASSERT_TRUE(std::filesystem::create_directories(State + "/zabro"));
    // chmod sets the mode exactly, whereas the mode of a newly created folder is cut by the umask.
    ASSERT_EQ(::chmod((State + "/zabro").c_str(), 0777), 0);
    HotKeyFile = MakeHotKeys(1, "kept");
    SaveRecoveryFile();
    EXPECT_EQ(ModeOf(State + "/zabro"), 0700u);

    // The second part starts afresh: the state folder is a real one and only its zabro entry is a
    // link.
    std::filesystem::remove_all(State);
    ASSERT_TRUE(std::filesystem::create_directories(Path("elsewhere")));
    ASSERT_TRUE(std::filesystem::create_directories(State));
    std::filesystem::create_directory_symlink(Path("elsewhere"), State + "/zabro");
    EXPECT_THROW(SaveRecoveryFile(), EFCreateError);
    // Still empty, so nothing was written through the link before the save was refused.
    EXPECT_TRUE(std::filesystem::is_empty(Path("elsewhere")));
}

// The attack: another user puts a newer hotkey file with their command where the recovery file
// would be; the start must not offer it, and Yes must never take it in.
TEST_F(RecoveryPlacementTest, OnlyTheUsersOwnRegularNewerFileIsOffered) {
    // Only root can give a file to another user, so the rows marked needsRoot are left out
    // otherwise.
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        // Receives the path where a recovery file is looked for and the path of a valid file to
        // put there.
        std::function<void(const std::string& recovery, const std::string& planted)> plant;
        bool offered;
        bool needsRoot;
    } cases[] = {
        {"the user's own", [](const std::string& r, const std::string& p) { std::filesystem::copy_file(p, r); }, true,
         false},
        {"another user's",
         [](const std::string& r, const std::string& p) {
             std::filesystem::copy_file(p, r);
             // A failed ASSERT returns from this lambda only; the loop goes on and the failure is
             // still reported.
             ASSERT_EQ(::chown(r.c_str(), Nobody, NoGroup), 0);
         },
         false, true},
        {"a link to a valid file",
         [](const std::string& r, const std::string& p) { std::filesystem::create_symlink(p, r); }, false, false},
        {"a FIFO", [](const std::string& r, const std::string&) { ASSERT_EQ(::mkfifo(r.c_str(), 0600), 0); }, false,
         false},
        {"a folder", [](const std::string& r, const std::string&) { std::filesystem::create_directory(r); }, false,
         false},
        // Where earlier versions kept it, beside the file in a folder anybody may write.
        {"beside the hotkey file",
         [](const std::string&, const std::string& p) {
             // Leaves the recovery path itself empty, so an offer could come only from looking
             // beside the hotkey file.
             std::filesystem::copy_file(p, HotKeyFileName + ".unsaved");
         },
         false, false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.what);
        HotKeyFileName = Path("KeyList.ZBR");
        // The hotkey file is an hour old and the planted one is written after it, so age does not
        // explain a refusal; owner, kind or place must.
        SaveOldFile();
        const std::string planted = ForeignHotKeys();
        // No recovery file has been saved in this test, so the folder the rows plant into has to
        // be made first.
        ASSERT_TRUE(MakePrivateDirectory(State + "/zabro"));
        const std::string recovery = RecoveryFileName(HotKeyFileName);
        c.plant(recovery, planted);
        Asked.clear();
        EXPECT_EQ(OfferRecovery(), c.offered);
        EXPECT_EQ(Asked.size(), c.offered ? 1u : 0u);
        if (c.offered) {
            EXPECT_NE(Asked[0].find(recovery), std::string::npos) << "the question names the file";
        }
        // The hook says Yes, so an offer replaces the single hotkey in memory by the two planted
        // ones; without an offer the one stays.
        EXPECT_EQ(HotKeyFile->HotKeyList->Count(), c.offered ? 2 : 1);
        // The next row needs the path free, since copy_file fails on an existing target.
        // remove_all also takes a folder, removes a link without its target, and accepts that
        // nothing is there.
        std::filesystem::remove_all(recovery);
        std::filesystem::remove(HotKeyFileName + ".unsaved");
    }
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Base = Dir.path().toStdString();
        ASSERT_EQ(::chmod(Base.c_str(), 0755), 0);
        // The fallback folder, named after the effective user id, that is expected when
        // XDG_RUNTIME_DIR cannot be used.
        Own = Base + "/tmp/zabro-" + std::to_string(::geteuid());
        ASSERT_TRUE(std::filesystem::create_directories(Base + "/tmp"));
        // Writable by everybody with the sticky bit, as /tmp usually is, so others may create
        // entries but not remove those of another owner.
        ASSERT_EQ(::chmod((Base + "/tmp").c_str(), 01777), 0);
    }
    std::string Folder(const std::string& name, mode_t mode, uid_t owner) {
        const std::string dir = Base + "/" + name;
        std::filesystem::create_directories(dir);
        // Sets the mode exactly, whatever the umask is, and also for a folder that already
        // existed.
        EXPECT_EQ(::chmod(dir.c_str(), mode), 0);
        EXPECT_EQ(::chown(dir.c_str(), owner, owner == 0 ? 0 : NoGroup), 0);
        return dir;
    }

    QTemporaryDir Dir;
    std::string Base;
    std::string Own;
    ScopedEnv Tmp{"TMPDIR", std::nullopt};
};

TEST_F(RuntimeFolderTest, OnlyAFolderOfTheUsersOwnThatNobodyElseMayEnterIsUsed) {
    const uid_t me = ::geteuid();
    const bool root = me == 0;
    ScopedEnv tmp("TMPDIR", Base + "/tmp");
    const struct {
        const char* what;
        // A function, because the folder must be created after the loop has cleared the previous
        // row's. No value stands for a variable that is not set.
        std::function<std::optional<std::string>()> runtime;  // XDG_RUNTIME_DIR
        std::function<void()> before;                         // what another user did beforehand
        // An unusable XDG_RUNTIME_DIR leads to the fallback, but an unusable fallback leads to "":
        // no other place is tried.
        std::function<std::string()> expected;                // "" when none may be had
        bool needsRoot;
    } cases[] = {
        {"a private runtime folder", [&] { return Folder("run", 0700, me); }, [] {}, [&] { return Base + "/run"; },
         false},
        {"none", [] { return std::nullopt; }, [] {}, [&] { return Own; }, false},
        {"a relative one", [] { return std::string("run"); }, [] {}, [&] { return Own; }, false},
        {"one others may enter", [&] { return Folder("open", 0755, me); }, [] {}, [&] { return Own; }, false},
        {"another user's", [&] { return Folder("theirs", 0700, Nobody); }, [] {}, [&] { return Own; }, true},
        {"a link to a private one",
         [&] {
             // The target would be accepted under its own name, so only the link can be the reason
             // for falling back.
             Folder("real", 0700, me);
             std::filesystem::create_directory_symlink(Base + "/real", Base + "/link");
             return Base + "/link";
         },
         [] {}, [&] { return Own; }, false},
        // The folder of the program's own, planted first by another user, or as a link.
        {"zabro-<uid> planted by another user", [] { return std::nullopt; },
         [&] { Folder("tmp/zabro-" + std::to_string(me), 0700, Nobody); }, [] { return std::string(); }, true},
        {"zabro-<uid> planted as a link", [] { return std::nullopt; },
         [&] {
             // The target is the user's own and private, so the refusal must come from the link.
             Folder("bait", 0700, me);
             std::filesystem::create_directory_symlink(Base + "/bait", Own);
         },
         [] { return std::string(); }, false},
        {"zabro-<uid> of the user's own but open", [] { return std::nullopt; },
         [&] { Folder("tmp/zabro-" + std::to_string(me), 0777, me); }, [] { return std::string(); }, false},
    };
    for (const auto& c : cases) {
        if (c.needsRoot && !root) continue;
        SCOPED_TRACE(c.what);
        // Earlier rows leave folders and links, and the call under test may have made the fallback
        // folder; a link cannot be created over any of them. Only the last name needs the user id
        // added. remove_all on a link leaves its target alone.
        for (const char* name : {"run", "open", "theirs", "real", "link", "bait", "tmp/zabro-"})
            std::filesystem::remove_all(Base + "/" + name +
                                        (std::string(name) == "tmp/zabro-" ? std::to_string(me) : ""));
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtime());
        c.before();
        std::string problem;
        const std::string got = PrivateRuntimeDirectory(problem);
        EXPECT_EQ(got, c.expected());
        // Exactly one of the two is given: a folder, or a text saying why there is none.
        EXPECT_EQ(problem.empty(), !got.empty()) << problem;
        if (!got.empty()) {
            EXPECT_EQ(ModeOf(got), 0700u);
        }
    }
}

TEST_F(RuntimeFolderTest, ALockOrSocketAnotherUserLeftIsRemovedNotObeyed) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    const std::string run = Folder("run", 0700, ::geteuid());
    const QString socket = QString::fromStdString(run + "/zabro-test");
    // A lock file that says a Zabro runs, and a socket of theirs, both another user's.
    {
        // The block closes the file, so its content is written before the owner is changed.
        QFile lock(socket + QStringLiteral(".lock"));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // The pid is this test's own, so the lock names a process that is running.
        lock.write(QByteArray::number(qint64(::getpid())) + "\nzabro\nhost\n");
    }
    ASSERT_EQ(::chown((run + "/zabro-test.lock").c_str(), Nobody, NoGroup), 0);
    // The socket's name is taken by a link to a path that should not exist, so a plain check for a
    // socket there later shows that the link was replaced.
    ASSERT_EQ(::symlink("/nonexistent", (run + "/zabro-test").c_str()), 0);
    SingleInstance first(socket);
    EXPECT_EQ(first.Claim(""), SingleInstance::Role::First) << first.Error();
    struct stat st {};
    ASSERT_EQ(::lstat((run + "/zabro-test.lock").c_str(), &st), 0);
    // The lock was given to another user above, so this owner shows that it was replaced and not
    // just taken over.
    EXPECT_EQ(st.st_uid, ::geteuid());
    // lstat looks at the entry itself, so a link left in place would fail the socket check.
    ASSERT_EQ(::lstat((run + "/zabro-test").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
}

}  // namespace
