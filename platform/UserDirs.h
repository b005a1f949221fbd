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

// The user's private state folder, where nobody else may write: $XDG_STATE_HOME/zabro
// (~/.local/state/zabro without it) on POSIX, %LOCALAPPDATA%\zabro on Windows. Not created here;
// empty when the user has none.
std::string UserStateDirectory();

// Creates `directory` and its missing parents private to the user. True when it then is a
// directory of the user's own (not a link) that only the user may enter or write; a folder of
// the user's own with wider access is narrowed to that.
bool MakePrivateDirectory(const std::string& directory);

// The folder for the lock and the socket that one user's programs meet at: XDG_RUNTIME_DIR
// when it is a private folder of the user's (see MakePrivateDirectory), else a folder of the
// program's own in the temporary folder ($TMPDIR or /tmp: zabro-<uid>), created and checked.
// Empty, with the reason in `problem`, when neither can be had.
std::string PrivateRuntimeDirectory(std::string& problem);

// In a private folder: removes `name` unless it is the user's own regular file or socket (a
// link, or anything another user left there, is never used). True when nothing foreign is left.
bool RemoveForeignEntry(const std::string& name);
