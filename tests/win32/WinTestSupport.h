#pragma once
// What the tests need of Windows beyond the platform layer, behind plain types (see
// Win32Calls.h for why <windows.h> stays out of the files that use the layer).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wintest {

// Types the combination on the keyboard (modifiers held, key down and up) through the
// system's input queue, as a user would.
void Press(unsigned modifiers, unsigned key);
// Dispatches the thread's messages, as any event loop does, until done() or the time is up.
// True when done() came true.
bool PumpUntil(const std::function<bool()>& done, unsigned milliseconds = 5000);
void Pump(unsigned milliseconds);

std::string TempDirectory();  // a new, empty directory
bool CopyFileTo(const std::string& from, const std::string& to);
bool MakeDirectory(const std::string& path);
bool ReadBytes(const std::string& path, std::vector<uint8_t>& bytes);
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ModulePath();
std::string GetEnv(const char* name);
void SetEnv(const char* name, const std::string& value);

// The same with UTF-8 names through the wide functions, for names outside the code page.
bool CopyFileWide(const std::string& from, const std::string& to);
bool MakeDirectoryWide(const std::string& path);
// The names in a directory as the system lists them (UTF-8), without "." and "..".
std::vector<std::string> NamesIn(const std::string& directory);
// Starts a UTF-8 command line with CreateProcessW; false when it could not.
bool StartWide(const std::string& commandLine);
void SetEnvWide(const char* name, const std::string& value);

// The startup information of this process: whether a show code was given, and which.
bool StartupShowCode(unsigned& code);
unsigned long ProcessId();

}  // namespace wintest
