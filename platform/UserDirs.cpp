#include "platform/UserDirs.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : std::string();
}
}  // namespace

std::string_view PathSeparators() { return "/"; }
char PreferredPathSeparator() { return '/'; }

// For the effective user, as the save itself will be.
bool IsWritableDirectory(const std::string& directory) {
    return faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserConfigDirectory() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is to be ignored, as the XDG base directory rules say.
    std::string base = config && config[0] == '/' ? std::string(config) : std::string();
    if (base.empty()) {
        const std::string home = HomeDirectory();
        if (home.empty()) return std::string();
        base = WithoutTrailingSlashes(home) + "/.config";
    }
    base = WithoutTrailingSlashes(base);
    return (base == "/" ? std::string() : base) + "/zabro";
}

// A build folder or an unpacked copy must not hold the user's hotkeys: make clean would take them.
bool DefaultFileBesideAnyProgram() { return false; }

bool CreatePrivateDirectory(const std::string& directory) {
    return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string UserStateDirectory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // A relative value is to be ignored, as the XDG base directory rules say.
    std::string base = state && state[0] == '/' ? std::string(state) : std::string();
    if (base.empty()) {
        const std::string home = HomeDirectory();
        if (home.empty()) return std::string();
        base = WithoutTrailingSlashes(home) + "/.local/state";
    }
    base = WithoutTrailingSlashes(base);
    return (base == "/" ? std::string() : base) + "/zabro";
}

namespace {
// A directory (not a link) of the effective user's; wider access than the user's own is taken
// away, which only the owner may do.
bool IsOwnPrivateDirectory(const std::string& directory) {
    struct stat st {};
    if (lstat(directory.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
    if ((st.st_mode & 077) == 0) return true;
    return chmod(directory.c_str(), 0700) == 0;
}
}  // namespace

bool MakePrivateDirectory(const std::string& directory) {
    const std::string target = WithoutTrailingSlashes(directory);
    if (target.empty() || target.front() != '/') return false;
    // The missing levels outermost first, each 0700 as the XDG rules ask of the folders they make.
    for (std::string::size_type slash = target.find('/', 1); slash != std::string::npos;
         slash = target.find('/', slash + 1)) {
        const std::string level = target.substr(0, slash);
        if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    if (mkdir(target.c_str(), 0700) != 0 && errno != EEXIST) return false;
    return IsOwnPrivateDirectory(target);
}

std::string PrivateRuntimeDirectory(std::string& problem) {
    problem.clear();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat st {};
        const std::string dir = WithoutTrailingSlashes(runtime);
        // Not narrowed: the session made it, and a folder others may write is simply not used.
        if (lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0)
            return dir;
    }
    // TMPDIR where the user set one, as ssh-agent reads it.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && tmp[0] == '/' ? WithoutTrailingSlashes(tmp) : std::string("/tmp");
    const std::string own = (base == "/" ? std::string() : base) + "/zabro-" + std::to_string(geteuid());
    // Made by us or by an earlier start of ours; anybody else's folder of that name is refused.
    if (mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = "cannot create the folder " + own;
        return std::string();
    }
    struct stat st {};
    if (lstat(own.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        problem = "the folder " + own + " is not a private folder of this user's";
        return std::string();
    }
    return own;
}

bool RemoveForeignEntry(const std::string& name) {
    struct stat st {};
    if (lstat(name.c_str(), &st) != 0) return errno == ENOENT;
    if (st.st_uid == geteuid() && (S_ISREG(st.st_mode) || S_ISSOCK(st.st_mode))) return true;
    return unlink(name.c_str()) == 0;
}
