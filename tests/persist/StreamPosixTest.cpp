// The file tests that need POSIX: FIFOs, a file-size limit, permissions and links.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "PersistFixture.h"
#include "platform/Exception.h"

TEST_F(PersistFileTest, AFifoIsRefusedRatherThanWaitedOn) {
    TObjectStream stream(0);
    stream.SetBytes(Bytes({1, 2}));
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(stream.LoadFromFile(fifo), EFOpenError) << "a FIFO is refused rather than waited on";
    EXPECT_EQ(stream.Bytes(), Bytes({1, 2}));
}

TEST_F(PersistFileTest, AWriteThatFailsPartWayLeavesTheOldFileIntact) {
    const std::string path = Path("keys.zbr");
    TObjectStream old;
    old.WriteString("old content");
    old.SaveToFile(path);
    const std::string before = Content(path);

    // In a child, so that the file-size limit binds only there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{8192, 8192};
        setrlimit(RLIMIT_FSIZE, &limit);
        TObjectStream fresh;
        fresh.WriteString(std::string(30000, 'n'));
        try {
            fresh.SaveToFile(path);
        } catch (const EWriteError& e) {
            _exit(e.Message == "Stream-Write-Fehler " ? 42 : 1);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42) << "the write error is reported";
    EXPECT_EQ(Content(path), before) << "the old file survives byte for byte";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1)
        << "no partial file is left beside it";
}

TEST_F(PersistFileTest, ReplacingAFileKeepsItsPermissionsAndTheLinkToIt) {
    const std::string path = Path("keys.zbr");
    TObjectStream stream;
    stream.WriteString("first");
    stream.SaveToFile(path);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string link = Path("link.zbr");
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);

    stream.WriteString("second");
    stream.SaveToFile(link);
    struct stat st {};
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link still names the file";
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    TObjectStream reader;
    reader.LoadFromFile(path);
    EXPECT_EQ(reader.ReadString(), "first");
    EXPECT_EQ(reader.ReadString(), "second");

    ASSERT_EQ(chmod(path.c_str(), 0440), 0);
    if (geteuid() != 0) {
        EXPECT_THROW(stream.SaveToFile(path), EFCreateError) << "a read-only file stays as it is";
    }
}
