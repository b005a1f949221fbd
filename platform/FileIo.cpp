#include "platform/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {
struct Fd {
    int Value = -1;
    ~Fd() {
        if (Value >= 0) ::close(Value);
    }
    int Release() { return std::exchange(Value, -1); }
};

// The file a symbolic link names is the one to replace, not the link.
std::string ResolvedTarget(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : name;
}
}  // namespace

FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content) {
    struct stat st {};
    if (::stat(nativeName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return FileIoResult::OpenError;
    // Non-blocking in case the name was swapped for a FIFO since the check; checked again below.
    Fd fd{::open(nativeName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (fd.Value < 0 || ::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode)) return FileIoResult::OpenError;
    std::vector<uint8_t> data;
    data.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    for (;;) {
        if (done == data.size()) data.resize(data.size() + 4096);  // the file grew, or to see its end
        const ssize_t n = ::read(fd.Value, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return FileIoResult::ReadError;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    data.resize(done);
    content = std::move(data);
    return FileIoResult::Ok;
}

FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size) {
    const std::string target = ResolvedTarget(nativeName);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) return FileIoResult::CreateError;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    Fd fd;
    for (int attempt = 0; attempt < 100 && fd.Value < 0; ++attempt) {
        temp = target + ".zabro-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
        // 0666 less the umask, as any new file; an existing file's permissions are copied below.
        fd.Value = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd.Value < 0 && errno != EEXIST) return FileIoResult::CreateError;
    }
    if (fd.Value < 0) return FileIoResult::CreateError;
    auto fail = [&](FileIoResult result) {
        ::close(fd.Release());
        ::unlink(temp.c_str());
        return result;
    };
    if (exists && ::fchmod(fd.Value, st.st_mode & 07777) != 0) return fail(FileIoResult::CreateError);

    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd.Value, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(FileIoResult::WriteError);
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd.Value) != 0) return fail(FileIoResult::WriteError);
    if (::close(fd.Release()) != 0) {
        ::unlink(temp.c_str());
        return FileIoResult::WriteError;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return FileIoResult::WriteError;
    }
    return FileIoResult::Ok;
}
