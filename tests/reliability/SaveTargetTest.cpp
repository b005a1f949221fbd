// Where a save lands: links another user planted, names another user took, files another user
// owns, names as long as the file system allows. Run as root, the attacker's steps as nobody.
#include "ReliabilitySupport.h"

#include "platform/Exception.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

std::string Text(const std::string& name) {
    const std::vector<uint8_t> bytes = FileContent(name);
    return std::string(bytes.begin(), bytes.end());
}

// The stream is a temporary, so the file is closed at the end of the statement and the text is on
// disk before the next step. An existing file is truncated in place and keeps its owner and mode.
void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

// lstat looks at the link itself, where stat would follow it. A dangling or looping link therefore
// still counts as a link, and a missing name gives false.
bool IsLink(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class SaveTargetTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // A skip in SetUp returns at once and keeps the test body from running, so no test here
        // runs without root's rights.
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
        // nobody must reach the directories of the test.
        ASSERT_EQ(::chmod(Dir.path().toStdString().c_str(), 0755), 0);
    }

    // A directory like /tmp: sticky, writable for everybody, owned by `owner`.
    std::string StickyDirectory(const std::string& name, uid_t owner) {
        const std::string dir = Path(name);
        EXPECT_EQ(::mkdir(dir.c_str(), 0777), 0);
        EXPECT_EQ(::chown(dir.c_str(), owner, owner == 0 ? 0 : NoGroup), 0);
        // The umask cuts the mode given to mkdir, for example 0777 to 0755 under 022. chmod is not
        // cut, so nobody can create entries here whatever the umask is.
        EXPECT_EQ(::chmod(dir.c_str(), 01777), 0);
        return dir;
    }

    // Saves the current list to `name`; the error text, or "" when it was written.
    std::string SaveTo(const std::string& name) {
        // The global name keeps this value after the call; a later LoadHotKeyFile reads the file
        // just saved.
        HotKeyFileName = name;
        try {
            SaveHotKeyFile();
            return "";
        } catch (const Exception& e) {
            return e.Message;
        }
    }

    std::vector<std::string> Leftovers(const std::string& dir) {
        std::vector<std::string> names;
        // Only names that begin with the prefix count: KeyList.ZBR.zabro-1-0.tmp, with it in the
        // middle, is not listed.
        for (const std::string& name : DirectoryEntries(dir))
            if (name.rfind(".zabro-", 0) == 0) names.push_back(name);
        return names;
    }
};

// The saver is root throughout, so in a sticky, world-writable directory a link counts when root
// or the directory's owner made it. In tmp1 the link's owner, nobody, is neither; in tmp3 nobody
// also owns the directory.
TEST_F(SaveTargetTest, ALinkIsFollowedOnlyWhereTheProtectedLinkRuleFollowsIt) {
    HotKeyFile = MakeHotKeys(2, "saved");
    const std::string victim = Path("victim");
    const std::string victimText = "root's file that a link must not redirect a save onto";
    const struct {
        const char* dirName;
        uid_t dirOwner;     // a sticky world-writable directory of this owner, or none (-1)
        bool linkByNobody;  // the link is planted by nobody, else made by root
        bool followed;
    } cases[] = {
        {"tmp1", 0, true, false},          // another user's link in /tmp
        {"tmp2", 0, false, true},          // one's own link in /tmp
        {"tmp3", Nobody, true, true},      // the link of the directory's owner
        {"plain", uid_t(-1), true, true},  // not sticky: the directory's owner allowed the link
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirName);
        // A followed link overwrites the victim, so each round needs the known text back before it
        // can tell whether the save reached it.
        WriteText(victim, victimText);
        std::string dir = Path(c.dirName);
        if (c.dirOwner == uid_t(-1)) {
            ASSERT_EQ(::mkdir(dir.c_str(), 0777), 0);
            ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
        } else {
            dir = StickyDirectory(c.dirName, c.dirOwner);
        }
        const std::string link = dir + "/KeyList.ZBR";
        const std::string plant = "ln -s " + victim + " " + link;
        ASSERT_EQ(c.linkByNobody ? AsNobody(plant) : std::system(plant.c_str()), 0);

        const std::string error = SaveTo(link);
        if (c.followed) {
            EXPECT_EQ(error, "");
            EXPECT_NE(Text(victim), victimText);
        } else {
            EXPECT_EQ(error, "Kann Datei " + link + " nicht erstellen");
            EXPECT_EQ(Text(victim), victimText);
        }
        EXPECT_TRUE(IsLink(link)) << "the link itself is never replaced";
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
        // The victim lies in the test's own directory and the link one level below, so a temporary
        // file could be left beside either; both are searched.
        EXPECT_EQ(Leftovers(Path("")), std::vector<std::string>{});
    }
}

TEST_F(SaveTargetTest, AnotherUsersDirectoryLinkInAStickyFolderDoesNotRedirectTheSave) {
    HotKeyFile = MakeHotKeys(1, "saved");
    const std::string tmp = StickyDirectory("tmp", 0);
    ASSERT_EQ(::mkdir(Path("elsewhere").c_str(), 0755), 0);
    // Here the link is a folder in the middle of the path, not the last name, so checking only the
    // file's own name would miss it.
    ASSERT_EQ(AsNobody("ln -s " + Path("elsewhere") + " " + tmp + "/keys"), 0);
    EXPECT_EQ(SaveTo(tmp + "/keys/KeyList.ZBR"), "Kann Datei " + tmp + "/keys/KeyList.ZBR nicht erstellen");
    EXPECT_EQ(DirectoryEntries(Path("elsewhere")), std::vector<std::string>{});
}

TEST_F(SaveTargetTest, DanglingLinksCreateTheirTargetAndLoopsAreTheCreateError) {
    HotKeyFile = MakeHotKeys(1, "saved");
    // The relative target counts from the link's directory, not from the working directory, so
    // made.zbr must appear beside the link.
    ASSERT_EQ(::symlink("made.zbr", Path("dangling").c_str()), 0);
    EXPECT_EQ(SaveTo(Path("dangling")), "");
    EXPECT_TRUE(IsLink(Path("dangling")));
    EXPECT_EQ(FileContent(Path("made.zbr")).size(), 16384u);

    // The target's folder does not exist, so there is no place to create the file and the save has
    // to fail.
    ASSERT_EQ(::symlink("no-such-dir/x.zbr", Path("nowhere").c_str()), 0);
    EXPECT_EQ(SaveTo(Path("nowhere")), "Kann Datei " + Path("nowhere") + " nicht erstellen");

    // Each link leads to the other, so resolving them never reaches a file; the save must give up
    // with the create error and leave both links.
    ASSERT_EQ(::symlink("loop-b", Path("loop-a").c_str()), 0);
    ASSERT_EQ(::symlink("loop-a", Path("loop-b").c_str()), 0);
    EXPECT_EQ(SaveTo(Path("loop-a")), "Kann Datei " + Path("loop-a") + " nicht erstellen");
    EXPECT_TRUE(IsLink(Path("loop-a")) && IsLink(Path("loop-b")));
    EXPECT_EQ(Leftovers(Path("")), std::vector<std::string>{});
}

TEST_F(SaveTargetTest, NamesPlantedBeforehandDoNotStopTheSave) {
    HotKeyFile = MakeHotKeys(1, "saved");
    const std::string tmp = StickyDirectory("tmp", 0);
    const std::string target = tmp + "/KeyList.ZBR";
    // Every name a counter from 0 beside the target would try.
    const std::string plant = "cd " + tmp + " && for n in $(seq 0 99); do touch KeyList.ZBR.zabro-" +
                              std::to_string(::getpid()) + "-$n.tmp; done";
    ASSERT_EQ(AsNobody(plant), 0);
    const size_t planted = DirectoryEntries(tmp).size();
    // The shell loop returns only the status of its last touch, so the count proves that all 100
    // names exist. After the save 101 entries mean that the target was added and no planted name
    // was removed.
    ASSERT_EQ(planted, 100u);
    EXPECT_EQ(SaveTo(target), "");
    EXPECT_EQ(FileContent(target).size(), 16384u);
    EXPECT_EQ(DirectoryEntries(tmp).size(), planted + 1) << "no temporary file is left beside the target";
}

TEST_F(SaveTargetTest, RootSavingOverAUsersFileKeepsItsOwnerGroupAndMode) {
    const std::string name = Path("users.zbr");
    WriteText(name, "the user's old list");
    ASSERT_EQ(::chown(name.c_str(), Nobody, NoGroup), 0);
    // With 0600 only the owner can read the file, so the cat as nobody below fails if the save
    // leaves root as owner.
    ASSERT_EQ(::chmod(name.c_str(), 0600), 0);
    HotKeyFile = MakeHotKeys(3, "root's");
    EXPECT_EQ(SaveTo(name), "");
    struct stat st {};
    ASSERT_EQ(::stat(name.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, Nobody);
    EXPECT_EQ(st.st_gid, NoGroup);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(AsNobody("cat " + name + " > /dev/null"), 0) << "the user can still read it";
}

TEST_F(SaveTargetTest, NewFilesFollowTheUmaskAndLongNamesSave) {
    HotKeyFile = MakeHotKeys(1, "saved");
    // The mask clears group write and all rights of others: 0666 without 027 gives 0640. It holds
    // for the whole process, so it is put back right after the save.
    const mode_t previous = ::umask(027);
    const std::string created = Path("created.zbr");
    EXPECT_EQ(SaveTo(created), "");
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(created.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Up to the file system's limit of 255 bytes for one name.
    for (const size_t length : {240u, 250u, 255u}) {
        SCOPED_TRACE(length);
        // The extension takes 4 bytes of the length: 251 letters and .zbr make 255. A temporary
        // name formed by adding to such a name would be too long for the file system.
        const std::string name = Path(std::string(length - 4, 'k') + ".zbr");
        EXPECT_EQ(SaveTo(name), "");
        // An empty list replaces the saved one, so the count of 1 can only come from the file.
        HotKeyFile = std::make_unique<THotKeyFile>();
        LoadHotKeyFile();
        EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 1);
    }
    EXPECT_EQ(Leftovers(Path("")), std::vector<std::string>{});
}

}  // namespace
