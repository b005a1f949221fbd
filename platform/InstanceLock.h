#pragma once
// The lock that makes one start of the program the running one. On POSIX a lock file that
// names its holder's process; on Windows a named mutex in the session's namespace, which the
// system frees with its holder, so a dead program's process id (Windows reuses them at once)
// never holds it.
#include <memory>
#include <string>

class InstanceLock {
public:
    // name: the lock file's full path (native); on Windows only its last part names the mutex.
    explicit InstanceLock(std::string name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Taken,          // this process holds it now
        HeldElsewhere,  // a running process holds it
        Failed,         // it could not be made (Error says why)
    };
    Result TryLock();
    void Unlock();
    const std::string& Error() const { return ErrorText; }

private:
    struct Impl;
    std::unique_ptr<Impl> Data;
    std::string ErrorText;
};
