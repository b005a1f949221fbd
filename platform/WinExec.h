#pragma once
// Starting a program from a command line with a window show code, as the Windows call does:
// the line is split into words like a POSIX shell would (without running one), the program is
// looked up in PATH and started detached, and nothing of this process leaks into it.
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

constexpr unsigned SW_HIDE = 0;
constexpr unsigned SW_SHOWNORMAL = 1;
constexpr unsigned SW_SHOWMINIMIZED = 2;
constexpr unsigned SW_SHOWMAXIMIZED = 3;
constexpr unsigned SW_SHOWNOACTIVATE = 4;
constexpr unsigned SW_SHOW = 5;
constexpr unsigned SW_MINIMIZE = 6;
constexpr unsigned SW_SHOWMINNOACTIVE = 7;
constexpr unsigned SW_SHOWNA = 8;

// Word splitting as sh does it: blanks separate words; '...' keeps everything literally;
// "..." keeps everything but a backslash before $ ` " \ or newline; outside quotes a backslash
// keeps the next character (backslash-newline joins lines). No ~, $VAR, glob or other expansion.
// nullopt for a malformed line (an unclosed quote, a trailing lone backslash); an empty vector
// for an empty or blank line.
std::optional<std::vector<std::string>> SplitCommandLine(const std::string& cp1252);

// One word (a program's path) written so that SplitCommandLine gives it back whole: on POSIX
// in single quotes when it holds a blank, a quote or a backslash; on Windows bare when it holds
// no blank, else in double quotes (a Windows path holds no '"').
std::string QuoteCommandLineWord(const std::string& word);

// Starts the program of the command line; false when the line is empty or malformed, or the
// program cannot be found or started. Returns once the child runs the new program (or failed
// to). The child is reaped in the background, so no zombie remains.
bool WinExec(const std::string& cmdLineCp1252, unsigned showCode);
// The same; on failure whyNot says why in a few English words ("not found", "not executable",
// "malformed command line", the system's error text).
bool WinExec(const std::string& cmdLineCp1252, unsigned showCode, std::string& whyNot);

// Called on the calling thread after every successful start.
using ProcessStartedHook = std::function<void(pid_t pid, unsigned showCode)>;
void SetProcessStartedHook(ProcessStartedHook hook);

// Called before every start with the child's environment ("NAME=value" entries), which it may
// change, e.g. to add a startup notification identifier.
using SpawnEnvironmentHook = std::function<void(std::vector<std::string>& env, unsigned showCode)>;
void SetSpawnEnvironmentHook(SpawnEnvironmentHook hook);
