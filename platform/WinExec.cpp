#include "platform/WinExec.h"

#include "platform/Cp1252.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

extern char** environ;

namespace {

std::mutex HookMutex;
ProcessStartedHook StartedHook;
SpawnEnvironmentHook EnvironmentHook;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The locale's encoding of a Windows-1252 text. File names and arguments are UTF-8 on almost
// every system; a locale with another code page gets the text in that one where it fits.
std::string ToLocaleEncoding(const std::string& cp1252) {
    const char* codeset = nl_langinfo(CODESET);
    if (!codeset || !strcmp(codeset, "UTF-8") || !strcmp(codeset, "ANSI_X3.4-1968")) return Cp1252ToUtf8(cp1252);
    iconv_t cd = iconv_open(codeset, "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return Cp1252ToUtf8(cp1252);
    std::string out(cp1252.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(cp1252.data());
    size_t inLeft = cp1252.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) return Cp1252ToUtf8(cp1252);
    out.resize(out.size() - outLeft);
    return out;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file as execvp would find it; empty when there is none.
std::string FindProgram(const std::string& name) {
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
    std::string path;
    if (const char* env = getenv("PATH")) {
        path = env;
    } else {
        const size_t n = confstr(_CS_PATH, nullptr, 0);
        path.resize(n);
        if (n) confstr(_CS_PATH, path.data(), n);
        path.resize(strlen(path.c_str()));
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        // An empty entry is the current directory, as the shell and execvp take it.
        std::string candidate = dir.empty() ? name : dir + "/" + name;
        if (IsExecutableFile(candidate)) return dir.empty() ? "./" + name : candidate;
        start = end + 1;
    }
    return {};
}

// Why FindProgram found nothing for the name.
std::string MissingProgramReason(const std::string& name) {
    if (name.find('/') == std::string::npos) return "not found in PATH";
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return "not found";
    if (S_ISDIR(st.st_mode)) return "is a directory";
    return "not executable";
}

// Children whose reaper thread could not be started; reaped at the next start.
std::mutex PendingMutex;
std::vector<pid_t> PendingChildren;

void ReapPending() {
    std::lock_guard lock(PendingMutex);
    std::erase_if(PendingChildren, [](pid_t pid) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void* WaitForChild(void* arg) {
    const auto pid = static_cast<pid_t>(reinterpret_cast<intptr_t>(arg));
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return nullptr;
}

// Waits for the child on a small thread of its own: SIGCHLD stays untouched, and no wait for
// "any child" takes the status of a process that another part of the program started.
void ReapInBackground(pid_t pid) {
    pthread_attr_t attr;
    bool started = false;
    if (pthread_attr_init(&attr) == 0) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
        pthread_attr_setstacksize(&attr, std::max<size_t>(PTHREAD_STACK_MIN, 64 * 1024));
        pthread_t thread;
        started =
            pthread_create(&thread, &attr, WaitForChild, reinterpret_cast<void*>(static_cast<intptr_t>(pid))) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        std::lock_guard lock(PendingMutex);
        PendingChildren.push_back(pid);
    }
}

struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool ok = false;
    SpawnSetup() {
        if (posix_spawn_file_actions_init(&actions) != 0) return;
        if (posix_spawnattr_init(&attr) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return;
        }
        ok = true;
    }
    ~SpawnSetup() {
        if (!ok) return;
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

std::string QuoteCommandLineWord(const std::string& word) {
    bool plain = !word.empty();
    for (char c : word) plain = plain && std::string_view(" \t\n'\"\\").find(c) == std::string_view::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a word has begun, even an empty one like ''
    const size_t n = line.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = line[i];
        if (c == '\0') return std::nullopt;  // no argument can hold it
        if (IsBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else if (c == '\\') {
            if (i + 1 >= n) return std::nullopt;
            const char next = line[++i];
            if (next == '\0') return std::nullopt;
            if (next == '\n') continue;  // a line continuation
            word += next;
            inWord = true;
        } else if (c == '\'') {
            const size_t close = line.find('\'', i + 1);
            if (close == std::string::npos) return std::nullopt;
            const std::string part = line.substr(i + 1, close - i - 1);
            if (part.find('\0') != std::string::npos) return std::nullopt;
            word += part;
            inWord = true;
            i = close;
        } else if (c == '"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= n) return std::nullopt;
                const char d = line[i];
                if (d == '\0') return std::nullopt;
                if (d == '"') break;
                if (d == '\\' && i + 1 < n) {
                    const char next = line[i + 1];
                    if (next == '$' || next == '`' || next == '"' || next == '\\') {
                        word += next;
                        ++i;
                        continue;
                    }
                    if (next == '\n') {
                        ++i;
                        continue;
                    }
                }
                word += d;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

bool WinExec(const std::string& cmdLineCp1252, unsigned showCode) {
    std::string whyNot;
    return WinExec(cmdLineCp1252, showCode, whyNot);
}

bool WinExec(const std::string& cmdLineCp1252, unsigned showCode, std::string& whyNot) {
    ReapPending();
    const auto words = SplitCommandLine(cmdLineCp1252);
    if (!words) {
        whyNot = "malformed command line (an unclosed quote or a trailing backslash)";
        return false;
    }
    if (words->empty()) {
        whyNot = "empty command line";
        return false;
    }

    std::vector<std::string> args;
    args.reserve(words->size());
    for (const auto& w : *words) args.push_back(ToLocaleEncoding(w));
    const std::string program = FindProgram(args.front());
    if (program.empty()) {
        whyNot = MissingProgramReason(args.front());
        return false;
    }

    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) env.emplace_back(*e);
    SpawnEnvironmentHook envHook;
    ProcessStartedHook startedHook;
    {
        std::lock_guard lock(HookMutex);
        envHook = EnvironmentHook;
        startedHook = StartedHook;
    }
    if (envHook) envHook(env, showCode);

    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    whyNot = "cannot prepare the start";
    SpawnSetup setup;
    if (!setup.ok) return false;
    // Standard input from /dev/null; standard output and error are shared, as a launched
    // program of a desktop session writes its messages to the session's log. Nothing else of
    // ours reaches the child, whatever flags our descriptors carry.
    if (posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0) != 0) return false;
    if (posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3) != 0) return false;

    // Its own session, so that it outlives us and no signal of our terminal reaches it; default
    // dispositions and an empty mask, whatever this process blocks or ignores.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attr, &all);
    posix_spawnattr_setsigmask(&setup.attr, &none);
    if (posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK) != 0)
        return false;

    pid_t pid = 0;
    // glibc reports a failed exec as the result, so success means the program runs.
    if (const int error = posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attr, argv.data(), envp.data())) {
        whyNot = std::strerror(error);
        return false;
    }
    whyNot.clear();
    ReapInBackground(pid);
    if (startedHook) startedHook(pid, showCode);
    return true;
}

void SetProcessStartedHook(ProcessStartedHook hook) {
    std::lock_guard lock(HookMutex);
    StartedHook = std::move(hook);
}

void SetSpawnEnvironmentHook(SpawnEnvironmentHook hook) {
    std::lock_guard lock(HookMutex);
    EnvironmentHook = std::move(hook);
}
