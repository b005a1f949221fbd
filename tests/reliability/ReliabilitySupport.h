#pragma once
// Shared pieces of the fault tests: the catalogue started in a private directory, hotkey
// graphs of a chosen size, a file-size limit held for one scope, and process counters.
#include "hotkeys/HotKeyFile.h"
#include "persist/ObjectStream.h"
#include "persist/Persist.h"
#include "platform/ProgramDir.h"
#include "tests/support/HotKeyBuilders.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZABRO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZABRO_UNDER_ASAN 1
#endif
#endif

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// A shell command run as nobody, as another local user would run it (the tests that use it run
// as root).
inline int AsNobody(const std::string& command) {
    const std::string line = "setpriv --reuid=nobody --regid=nogroup --clear-groups sh -c '" + command + "'";
    return std::system(line.c_str());
}

// A file with `count` hotkeys of one command each; `tag` makes the texts differ between files.
inline std::unique_ptr<THotKeyFile> MakeHotKeys(int count, const std::string& tag) {
    auto file = std::make_unique<THotKeyFile>();
    for (int i = 0; i < count; ++i) {
        auto hotKey =
            MakeHotKey(tag + " hotkey " + std::to_string(i), static_cast<TShortCut>(0xC000 | (0x41 + i % 26)));
        hotKey->Commands->AddWithNewID(MakeCommand(tag, "xterm -e '" + tag + " " + std::to_string(i) + "'"));
        file->HotKeyList->AddWithNewID(std::move(hotKey));
    }
    return file;
}

inline std::vector<uint8_t> FileContent(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    return names;
}

// The catalogue of hotkey files without the application around it.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetProgramDirectoryForTests(Dir.path().toStdString());
        PersistInitialize();
        RegisterHotKeyClasses();
        HotKeyFile = std::make_unique<THotKeyFile>();
        HotKeyFileName = Path("KeyList.ZBR");
    }
    void TearDown() override {
        HotKeysFinalize();
        PersistFinalize();
        SetProgramDirectoryForTests("");
    }
    std::string Path(const std::string& name) const { return Dir.path().toStdString() + "/" + name; }

    // Saves `file` as the current hotkey file and gives the bytes written.
    std::vector<uint8_t> SaveAsCurrent(std::unique_ptr<THotKeyFile> file) {
        HotKeyFile = std::move(file);
        SaveHotKeyFile();
        return FileContent(HotKeyFileName);
    }

    QTemporaryDir Dir;
};

struct ToolRun {
    bool Exited = false;
    int Status = -1;  // the exit status, or the signal that ended it
    std::string Err;
};

// Runs a program with its output going to outFd; a memory limit (address space) in bytes
// when given, SIGPIPE ignored when asked.
inline ToolRun RunProgram(const char* program, const std::vector<std::string>& args, int outFd,
                          const std::string& errFile, rlim_t memory = 0, bool ignorePipe = false) {
    const pid_t child = fork();
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(outFd, 1);
        ::dup2(err, 2);
        if (memory > 0) {
            const rlimit limit{memory, memory};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        ::signal(SIGPIPE, ignorePipe ? SIG_IGN : SIG_DFL);
        std::vector<char*> argv{const_cast<char*>(program)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program, argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return run;
    run.Exited = WIFEXITED(status);
    run.Status = run.Exited ? WEXITSTATUS(status) : WTERMSIG(status);
    const std::vector<uint8_t> err = FileContent(errFile);
    run.Err.assign(err.begin(), err.end());
    return run;
}

// Limits the size of files this process writes, with SIGXFSZ ignored so that a write past the
// limit fails with EFBIG instead of ending the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &Previous);
        PreviousHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Previous;
        limit.rlim_cur = bytes;
        Active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Previous);
        signal(SIGXFSZ, PreviousHandler);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool Active = false;

private:
    rlimit Previous{};
    sighandler_t PreviousHandler = SIG_DFL;
};
