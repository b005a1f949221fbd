#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <utility>

namespace {
struct Fd {
    int Value = -1;
    ~Fd() {
        if (Value >= 0) ::close(Value);
    }
};

FileStamp StampFrom(const struct stat& st) {
    FileStamp stamp;
    stamp.Exists = true;
    stamp.Device = static_cast<uint64_t>(st.st_dev);
    stamp.Inode = static_cast<uint64_t>(st.st_ino);
    stamp.Size = static_cast<uint64_t>(st.st_size);
    stamp.ModifiedNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.ChangedNs = int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

// As many links as the kernel follows in one name before it calls it a loop.
constexpr int MaxLinks = 40;

// The kernel's protected-symlink rule: in a sticky, world-writable directory (such as /tmp) a
// link is followed only when it belongs to the one who follows it or to the directory's owner;
// anyone may plant a link there, and it must not redirect our write.
bool MayFollow(const std::string& directory, const struct stat& link) {
    struct stat dir {};
    if (::stat(directory.c_str(), &dir) != 0) return false;
    const bool open = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !open || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string path;
    for (const std::string& part : parts) path += "/" + part;
    return path.empty() ? "/" : path;
}

void PushFrontComponents(std::deque<std::string>& pending, const std::string& path) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        const std::string::size_type slash = std::min(path.find('/', start), path.size());
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

bool OnlyEmpty(const std::deque<std::string>& pending) {
    for (const std::string& part : pending)
        if (!part.empty() && part != ".") return false;
    return true;
}

// The absolute name of the file a write to `name` lands in, every link resolved by us so that
// each one can be checked. False for a link that must not be followed, a loop, or a missing
// directory on the way. A missing last component (also the target of a dangling link) is fine:
// the save creates it.
bool ResolveForWriting(const std::string& name, std::string& resolved) {
    std::vector<std::string> done;
    std::deque<std::string> pending;
    std::string start = name;
    if (start.empty()) return false;
    if (start.front() != '/') {
        std::error_code error;
        const std::string cwd = std::filesystem::current_path(error).string();
        if (error) return false;
        start = cwd + "/" + start;
    }
    PushFrontComponents(pending, start);
    int links = 0;
    while (!pending.empty()) {
        std::string part = std::move(pending.front());
        pending.pop_front();
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!done.empty()) done.pop_back();
            continue;
        }
        const std::string directory = Joined(done);
        done.push_back(part);
        const std::string candidate = Joined(done);
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) != 0) {
            if (errno == ENOENT && OnlyEmpty(pending)) break;
            return false;
        }
        if (!S_ISLNK(st.st_mode)) continue;
        done.pop_back();
        if (++links > MaxLinks || !MayFollow(directory, st)) return false;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(candidate.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return false;
        target.resize(static_cast<size_t>(length));
        if (target.front() == '/') done.clear();
        PushFrontComponents(pending, target);
    }
    resolved = Joined(done);
    return true;
}

mode_t CurrentUmask() {
    // Read where the kernel shows it, so that no other thread ever sees a changed umask.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// The removal of the temporary file on every way out but the rename.
struct TemporaryName {
    std::string Name;
    bool Renamed = false;
    ~TemporaryName() {
        if (!Name.empty() && !Renamed) ::unlink(Name.c_str());
    }
};
}  // namespace

FileStamp StampOfFile(const std::string& nativeName) {
    struct stat st {};
    return ::stat(nativeName.c_str(), &st) == 0 ? StampFrom(st) : FileStamp{};
}

FileStamp StampOfOwnFile(const std::string& nativeName) {
    struct stat st {};
    if (::lstat(nativeName.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return FileStamp{};
    return StampFrom(st);
}

FileReader::~FileReader() {
    if (Handle >= 0) ::close(static_cast<int>(Handle));
}

FileIoResult FileReader::Open(const std::string& nativeName, FileOrigin origin) {
    struct stat st {};
    const bool own = origin == FileOrigin::OwnOnly;
    if (Handle >= 0 || (!own && (::stat(nativeName.c_str(), &st) != 0 || !S_ISREG(st.st_mode))))
        return FileIoResult::OpenError;
    // Non-blocking in case the name was swapped for a FIFO since the check; checked again below.
    Fd fd{::open(nativeName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (own ? O_NOFOLLOW : 0))};
    if (fd.Value < 0 || ::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode)) return FileIoResult::OpenError;
    if (own && st.st_uid != ::geteuid()) return FileIoResult::OpenError;
    Stamp = StampFrom(st);
    Handle = std::exchange(fd.Value, -1);
    return FileIoResult::Ok;
}

FileIoResult FileReader::Read(uint8_t* data, size_t size, size_t& done) {
    done = 0;
    if (Handle < 0) return FileIoResult::ReadError;
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(Handle), data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return FileIoResult::ReadError;
        done = static_cast<size_t>(n);
        return FileIoResult::Ok;
    }
}

FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size, FileStamp* written,
                              FileAccess access) {
    std::string target;
    if (!ResolveForWriting(nativeName, target) || target == "/") return FileIoResult::CreateError;
    struct stat st {};
    const bool exists = ::lstat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) return FileIoResult::CreateError;

    // A short name of its own, whatever the target's length: a target name that the file system
    // allows always leaves room for it. mkostemp creates it exclusively with mode 0600.
    const std::string directory = target.substr(0, target.find_last_of('/'));
    TemporaryName temp;
    std::string pattern = directory + "/.zabro-XXXXXX";
    Fd fd{FileStepFails(FileStep::Create) ? -1 : ::mkostemp(pattern.data(), O_CLOEXEC)};
    if (fd.Value < 0) return FileIoResult::CreateError;
    temp.Name = pattern;

    size_t done = 0;
    while (done < size) {
        const ssize_t n = FileStepFails(FileStep::Write) ? -1 : ::write(fd.Value, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return FileIoResult::WriteError;
        done += static_cast<size_t>(n);
    }
    if (FileStepFails(FileStep::Flush) || ::fsync(fd.Value) != 0) return FileIoResult::WriteError;
    // Private until the moment it takes the target's place. The owner first: a change of owner
    // clears the set-id bits that the mode then restores. Only root may give a file away;
    // anybody may keep a group of their own.
    if (FileStepFails(FileStep::OwnerAndMode)) return FileIoResult::CreateError;
    if (access == FileAccess::Private) {
        if (::fchmod(fd.Value, 0600) != 0) return FileIoResult::CreateError;
    } else if (exists) {
        if (::fchown(fd.Value, st.st_uid, st.st_gid) != 0) (void)::fchown(fd.Value, static_cast<uid_t>(-1), st.st_gid);
        if (::fchmod(fd.Value, st.st_mode & 07777) != 0) return FileIoResult::CreateError;
    } else if (::fchmod(fd.Value, 0666 & ~CurrentUmask()) != 0) {
        return FileIoResult::CreateError;
    }
    if (FileStepFails(FileStep::Rename) || ::rename(temp.Name.c_str(), target.c_str()) != 0)
        return FileIoResult::WriteError;
    temp.Renamed = true;
    struct stat after {};
    if (written) *written = ::fstat(fd.Value, &after) == 0 ? StampFrom(after) : FileStamp{};
    // The new name (and the mode just given) must survive a power cut as well as the content.
    Fd dir{::open(directory.empty() ? "/" : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // A file system that cannot flush a directory (EINVAL) has nothing to flush; EIO is a loss.
    if (FileStepFails(FileStep::FolderFlush) || (dir.Value >= 0 && ::fsync(dir.Value) != 0 && errno == EIO))
        return FileIoResult::WriteError;
    return FileIoResult::Ok;
}
