#pragma once
// Where a user's own files go, and the few directory operations the hotkey file needs.
// Names are native byte strings.
#include <string>
#include <string_view>

// The characters that end a directory part of a path ("/" on POSIX; "\", "/" and the drive's
// ":" on Windows), and the one to join with.
std::string_view PathSeparators();
char PreferredPathSeparator();

// Writable for this process, as a save would find it.
bool IsWritableDirectory(const std::string& directory);

// The program's directory in the user's configuration: $XDG_CONFIG_HOME/zabro (~/.config/zabro
// without it) on POSIX, %APPDATA%\zabro on Windows. Empty when the user has none.
std::string UserConfigDirectory();

// Whether a program's own directory holds the default hotkey file even before there is one
// (Windows: the folder is the portable program). Elsewhere a directory holds it only once a
// KeyList.ZBR sits there, and the user's configuration directory holds it otherwise.
bool DefaultFileBesideAnyProgram();

// Creates one directory private to the user; true when it exists afterwards.
bool CreatePrivateDirectory(const std::string& directory);
