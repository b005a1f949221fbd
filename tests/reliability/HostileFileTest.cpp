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

namespace {
// Little-endian integers and texts, as the file holds them.
struct Records {
    std::vector<uint8_t> Bytes;
    Records& Int(int32_t v) {
        for (int i = 0; i < 4; ++i) Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Records& Text(size_t length) {
        Int(static_cast<int32_t>(length));
        Bytes.insert(Bytes.end(), length, 'n');
        return *this;
    }
    // The file's head and its hotkey list's head: code, record version, option, list code, count.
    Records& Head(int32_t count) { return Int(156).Int(100), Bytes.push_back(0), Int(108).Int(count); }
    // One hotkey (Ctrl+Alt+A) whose command list claims `commands` elements.
    Records& HotKey(int32_t id, size_t nameLength, int32_t commands) {
        Int(155).Int(id).Text(nameLength).Int(100);
        Bytes.push_back(0x41);
        Bytes.push_back(0xC0);
        return Int(108).Int(commands);
    }
    Records& Command(int32_t id) { return Int(201).Int(id).Text(0).Int(100).Text(0).Int(0); }
    // Bytes that are no record at all (class code 0): a load that reads on past a wrong element
    // fails here with another error.
    Records& Junk(size_t size) {
        Bytes.insert(Bytes.end(), size, 0);
        return *this;
    }
};
}  // namespace

// Memory on load stays near the file's size: a list stops at its first element of a class it
// cannot hold (not after millions of them), and records that cost far more in memory than in
// the file end the load once they would take more than twice the file's size.
TEST_F(HostileFileTest, WhatALoadHoldsStaysBoundedByTheFilesSize) {
    const int32_t manyCommands = 1500000;  // 36 MB of the smallest commands
    const struct {
        const char* what;
        std::function<Records()> file;
        bool loads;
        bool invalidCast;  // else the read error
    } cases[] = {
        // A million elements claimed, the first of a class the list cannot hold.
        {"a text among the hotkeys", [] { return Records().Head(1000000).Int(101).Text(0).Junk(8u << 20); }, false,
         true},
        {"a hotkey among the commands",
         [] { return Records().Head(1).HotKey(0, 1, 1000000).HotKey(1, 1, 0).Int(-1).Junk(8u << 20); }, false, true},
        {"the smallest commands by the million",
         [=] {
             Records r = Records().Head(1).HotKey(0, 1, manyCommands);
             for (int32_t i = 0; i < manyCommands; ++i) r.Command(i);
             return r.Int(manyCommands - 1).Int(0);
         },
         false, false},
        {"one long name", [] { return Records().Head(1).HotKey(0, 20u << 20, 0).Int(-1).Int(0); }, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Records records = c.file();
        std::ofstream(HotKeyFileName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(records.Bytes.data()), std::streamsize(records.Bytes.size()));
        HotKeyFile = MakeHotKeys(2, "kept");
        const THotKeyFile* before = HotKeyFile.get();
        if (c.loads) {
            LoadHotKeyFile();
            EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 1);
        } else if (c.invalidCast) {
            EXPECT_THROW(LoadHotKeyFile(), EInvalidCast);
        } else {
            EXPECT_THROW(LoadHotKeyFile(), EReadError);
        }
        if (!c.loads) {
            EXPECT_EQ(HotKeyFile.get(), before);
        }
    }
}
