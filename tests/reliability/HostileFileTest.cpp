// A hotkey file is outside input: whatever it names, loading it ends with an answer and
// leaves the hotkeys in memory as they were.
#include "ReliabilitySupport.h"

#include "persist/BitmappedListEntry.h"
#include "platform/Exception.h"

#include <sys/stat.h>
#include <sys/wait.h>

using HostileFileTest = CatalogueTest;

TEST_F(HostileFileTest, AHotKeyListNamingAFifoAsPictureFileIsRejectedWithoutWaitingOnIt) {
    // A list entry with a picture file sits where the hotkeys belong; its file is a FIFO that
    // nobody writes, so opening it to read the picture would wait for ever.
    const std::string fifo = Path("picture");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto file = std::make_unique<THotKeyFile>();
    auto entry = std::make_unique<TBitmappedListEntry>();
    entry->Name = "picture";
    entry->BitmapFile = fifo;
    file->HotKeyList->AddWithNewID(std::move(entry));
    TObjectStream stream;
    stream.WriteObject(*file);
    stream.SaveToFile(HotKeyFileName);

    HotKeyFile = MakeHotKeys(2, "kept");
    // In a child, so that a load that blocks fails the test instead of hanging it.
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        const THotKeyFile* before = HotKeyFile.get();
        try {
            LoadHotKeyFile();
        } catch (const Exception&) {
            _exit(HotKeyFile.get() == before ? 0 : 2);
        }
        _exit(3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "the load waited on the FIFO until the alarm ended it";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the hotkeys in memory changed; 3: the file was accepted";
}
