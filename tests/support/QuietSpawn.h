#pragma once
// Starts a helper program of a test (looked up on PATH) with its output and errors sent to
// /dev/null, so a test's log shows only the test. closeInChild >= 0 is closed in the child.
// The helper gets SIGTERM when the test process ends, even when it is killed (a timeout), so
// no X server or window manager outlives its test. Returns the process id, or 0 when it could
// not start.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

inline pid_t SpawnQuiet(const char* program, char* const argv[], char* const envp[], int closeInChild = -1) {
    const pid_t parent = getpid();
    // Opened before the fork: between fork and exec only async-signal-safe calls.
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return 0;
    const pid_t pid = fork();
    if (pid == 0) {
        // The death signal follows the forking thread: tests start helpers on their main thread.
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
        if (dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
        if (closeInChild >= 0) close(closeInChild);
        execvpe(program, argv, envp);
        _exit(127);
    }
    close(null);
    return pid > 0 ? pid : 0;
}
