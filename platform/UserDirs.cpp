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
