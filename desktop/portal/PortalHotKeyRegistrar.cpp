/*
 * Chooses the session token and passes everything else on to PortalRegistrarState, which talks to
 * the desktop. The token depends on a lock file in the user's private runtime directory, and the
 * lock is held for as long as the state object lives.
 */
#include "desktop/portal/PortalHotKeyRegistrar.h"

#include "desktop/portal/PortalRegistrarState.h"
#include "platform/UserDirs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// One Zabro at a time uses the token "zabro" (and may clear what an earlier run left behind
// under it); another gets a token of its own.
int TakeTokenLock() {
    std::string problem;
    const std::string dir = PrivateRuntimeDirectory(problem);
    if (dir.empty()) return -1;
    const std::string path = dir + "/zabro-hotkeys.lock";
    // Close-on-exec keeps a program started from here from inheriting the descriptor and holding
    // the lock after Zabro ends.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -1;
    // Does not wait for another holder. The lock ends with its descriptor, also when the process
    // is killed, so a leftover file blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

PortalHotKeyRegistrar::PortalHotKeyRegistrar(const std::string& sessionToken) {
    int lockFd = -1;
    QString token;
    if (!sessionToken.empty()) {
        token = QString::fromStdString(sessionToken);
    } else {
        lockFd = TakeTokenLock();
        // Without the lock, process 4711 uses "zabro_4711".
        token = lockFd >= 0 ? QStringLiteral("zabro") : QStringLiteral("zabro_%1").arg(::getpid());
    }
    // The state takes ownership of the descriptor and closes it after releasing the bindings.
    State = std::make_unique<PortalRegistrarState>(*this, token, lockFd);
    // A failed start is not reported here: Available() then returns false and registrations fail
    // as Unavailable.
    State->Start();
}

PortalHotKeyRegistrar::~PortalHotKeyRegistrar() = default;

bool PortalHotKeyRegistrar::Available() const { return State->Available(); }

bool PortalHotKeyRegistrar::ThroughKde() const { return State->ThroughKde(); }

std::string PortalHotKeyRegistrar::WhyUnavailable() const {
    return State->Available() ? std::string() : State->Why.toStdString();
}

void PortalHotKeyRegistrar::DescribeHotKey(int id, int32_t number, const std::string& name) {
    State->Describe(id, number, QString::fromStdString(name));
}

bool PortalHotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    return State->Register(id, modifiers, key);
}

bool PortalHotKeyRegistrar::UnregisterHotKey(int id) { return State->Unregister(id); }

RegistrationFailure PortalHotKeyRegistrar::LastFailure() const { return State->LastFailure; }

bool PortalHotKeyRegistrar::BlockForCapture(bool on) { return State->BlockForCapture(on); }

bool PortalHotKeyRegistrar::Settled() const { return State->Settled(); }

void PortalHotKeyRegistrar::ReleaseAll() { State->ReleaseAll(); }
