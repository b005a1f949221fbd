// zabro-file as a process: hotkey files far larger than memory, output it cannot write, a
// reader that goes away.
#include "ReliabilitySupport.h"

#include <fcntl.h>
#include <sys/wait.h>

#include <cstring>

#ifndef ZABRO_FILE_PROGRAM
#error "the test needs the path of zabro-file"
#endif

namespace {

ToolRun RunTool(const std::vector<std::string>& args, int outFd, const std::string& errFile, rlim_t memory = 0,
                bool ignorePipe = false) {
    return RunProgram(ZABRO_FILE_PROGRAM, args, outFd, errFile, memory, ignorePipe);
}

// A file of `size` bytes that begins with `start` and holds no blocks after it.
void SparseFile(const std::string& name, const std::vector<uint8_t>& start, off_t size) {
    std::ofstream(name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(start.data()), std::streamsize(start.size()));
    ASSERT_EQ(::truncate(name.c_str(), size), 0);
}

void AddIntegers(std::vector<uint8_t>& bytes, std::initializer_list<int32_t> values) {
    for (const int32_t v : values)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The start of a hotkey file whose first hotkey's name claims 2 GB.
std::vector<uint8_t> HugeNameStart() {
    std::vector<uint8_t> bytes;
    AddIntegers(bytes, {156, 100});
    bytes.push_back(0);
    AddIntegers(bytes, {108, 1, 155, 0, 0x7FFFFFFF});
    return bytes;
}

using ToolProcessTest = CatalogueTest;

TEST_F(ToolProcessTest, FilesLargerThanMemoryEndWithTheirErrorOrLoadWhatTheyHold) {
#ifdef ZABRO_UNDER_ASAN
    GTEST_SKIP() << "the sanitizer needs more address space than the limit gives";
#endif
    constexpr rlim_t Limit = 256u << 20;
    const std::vector<uint8_t> threeHotKeys = SaveAsCurrent(MakeHotKeys(3, "small"));
    const off_t GiB = off_t(1) << 30;
    const struct {
        const char* name;
        std::vector<uint8_t> start;
        off_t size;
        bool loads;
        const char* err;  // the start of standard error
    } cases[] = {
        // Zero bytes: the first record's class code is 0, refused after the first bytes.
        {"zeros", {}, 8 * GiB, false, "Klasse 0 nicht gefunden."},
        // A hotkey whose name claims 2 GB of the 3 GB file: more than memory holds.
        {"huge name", HugeNameStart(), 3 * GiB, false, "Stream-Read-Fehler"},
        // A small list followed by a gigabyte that is never read.
        {"padded", threeHotKeys, GiB, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = Path("large.zbr");
        SparseFile(name, c.start, c.size);
        const int out = ::open(Path("out.json").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const ToolRun run = RunTool({"dump", name}, out, Path("err"), Limit);
        ::close(out);
        ASSERT_TRUE(run.Exited) << "ended by signal " << run.Status;
        EXPECT_EQ(run.Status, c.loads ? 0 : 1) << run.Err;
        EXPECT_EQ(run.Err.rfind(c.err, 0), 0u) << run.Err;
        if (c.loads) {
            EXPECT_NE(FileContent(Path("out.json")).size(), 0u);
        }
    }
}

TEST_F(ToolProcessTest, OutputThatCannotBeWrittenIsAnErrorAClosedPipeEndsQuietly) {
    SaveAsCurrent(MakeHotKeys(10000, "many"));
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    ToolRun run = RunTool({"dump", HotKeyFileName}, full, Path("err"));
    ::close(full);
    EXPECT_TRUE(run.Exited);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("zabro-file: cannot write the output: ") + std::strerror(ENOSPC) + "\n");

    // A reader that takes a few bytes and goes, as head does; with SIGPIPE at its default and
    // ignored (as some shells and services start their programs).
    for (const bool ignorePipe : {false, true}) {
        SCOPED_TRACE(ignorePipe ? "SIGPIPE ignored" : "SIGPIPE default");
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        char some[16];
        const pid_t reader = fork();
        if (reader == 0) {
            ::close(ends[1]);
            (void)!::read(ends[0], some, sizeof some);
            _exit(0);
        }
        ::close(ends[0]);
        run = RunTool({"dump", HotKeyFileName}, ends[1], Path("err"), 0, ignorePipe);
        ::close(ends[1]);
        ::waitpid(reader, nullptr, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_TRUE((run.Exited && (run.Status == 0 || run.Status == 141)) || (!run.Exited && run.Status == SIGPIPE))
            << run.Exited << " " << run.Status;
    }
}

}  // namespace
