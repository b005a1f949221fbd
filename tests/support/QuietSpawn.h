#pragma once
// Starts a helper program of a test (looked up on PATH) with its output and errors sent to
// /dev/null, so a test's log shows only the test. closeInChild >= 0 is closed in the child.
// Returns the process id, or 0 when it could not start.
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

inline pid_t SpawnQuiet(const char* program, char* const argv[], char* const envp[], int closeInChild = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (closeInChild >= 0) posix_spawn_file_actions_addclose(&actions, closeInChild);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, envp) != 0) pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
