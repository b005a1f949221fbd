// Program starts on Windows: the system splits the command line and finds the program, as
// WinExec does; CreateProcessA with the show code is the call WinExec makes, made here so
// that the started process's id and environment can be had.
#include "platform/WinExec.h"

#include "platform/win32/Win32Calls.h"

namespace {

ProcessStartedHook& StartedHook() {
    static ProcessStartedHook hook;
    return hook;
}

SpawnEnvironmentHook& EnvironmentHook() {
    static SpawnEnvironmentHook hook;
    return hook;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Windows has no shell quoting: the words are those the C runtime gives a started program.
// Blanks separate words; "..." keeps blanks; 2n backslashes before a quote give n backslashes
// and the quote opens or closes, 2n+1 give n and a literal quote; other backslashes are
// literal; "" inside quotes is a literal quote. An unclosed quote runs to the end of the
// line, so no line is malformed.
std::string QuoteCommandLineWord(const std::string& word) {
    // The system's splitting takes everything between double quotes as one word; backslashes
    // count only before a '"', which a path never ends with.
    if (!word.empty() && word.find_first_of(" \t") == std::string::npos) return word;
    return '"' + word + '"';
}

std::optional<std::vector<std::string>> SplitCommandLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = line.size();
    while (true) {
        while (i < n && IsBlank(line[i])) ++i;
        if (i >= n) break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') ++slashes, ++i;
                if (i < n && line[i] == '"') {
                    word.append(slashes / 2, '\\');
                    if (slashes % 2) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(slashes, '\\');
                }
            } else if (line[i] == '"') {
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word += line[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

bool WinExec(const std::string& cmdLineCp1252, unsigned showCode) {
    std::string whyNot;
    return WinExec(cmdLineCp1252, showCode, whyNot);
}

bool WinExec(const std::string& cmdLineCp1252, unsigned showCode, std::string& whyNot) {
    const auto words = SplitCommandLine(cmdLineCp1252);
    if (!words || cmdLineCp1252.find('\0') != std::string::npos) {
        whyNot = "malformed command line";
        return false;
    }
    if (words->empty()) {
        whyNot = "empty command line";
        return false;
    }
    unsigned long pid;
    if (EnvironmentHook()) {
        std::vector<std::string> environment = win32::Environment();
        EnvironmentHook()(environment, showCode);
        pid = win32::StartProcess(cmdLineCp1252, showCode, &environment, whyNot);
    } else {
        pid = win32::StartProcess(cmdLineCp1252, showCode, nullptr, whyNot);
    }
    if (pid == 0) return false;
    if (StartedHook()) StartedHook()(static_cast<pid_t>(pid), showCode);
    return true;
}

void SetProcessStartedHook(ProcessStartedHook hook) { StartedHook() = std::move(hook); }

void SetSpawnEnvironmentHook(SpawnEnvironmentHook hook) { EnvironmentHook() = std::move(hook); }
