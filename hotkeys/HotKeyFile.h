#pragma once
// The current hotkey file: the one THotKeyFile in memory and the name a save writes.
// Everybody reads the globals each time and keeps no pointer into HotKeyFile: a load
// replaces it.
#include "hotkeys/HotKeys.h"

#include <memory>
#include <string>

extern std::unique_ptr<THotKeyFile> HotKeyFile;  // never null between initialize and finalize
extern std::string HotKeyFileName;               // native file name

// The default file: "KeyList.ZBR" in the program's directory when one is there (a portable
// copy) and the directory may be written by a program that is not an installed one (on
// Windows also without a file there yet), otherwise in UserHotKeyDirectory().
std::string DefaultHotKeyFileName();
// $XDG_CONFIG_HOME/zabro (~/.config/zabro without it), %APPDATA%\zabro on Windows; created by
// the first save into it. Empty when the user has no home directory.
std::string UserHotKeyDirectory();

// If HotKeyFileName exists, its contents become HotKeyFile; otherwise nothing changes. A name
// in UserHotKeyDirectory() that does not exist yet is read from the program's (unwritable)
// directory when a file of that name is there.
// A load that fails throws and leaves HotKeyFile as it was.
// Hotkeys (or commands of one hotkey) that repeat an identifier of their list get fresh ones
// above the list's LastID, so that no two share a registration; HotKeyFileChangedByLoad()
// then tells that the list in memory differs from the file.
void LoadHotKeyFile();
// The same, but a file that does not exist gives an empty list under its name: a file named
// anew must not take over the hotkeys of the one before.
void LoadHotKeyFileOrEmpty();
bool HotKeyFileChangedByLoad();
// Begins reading the file a load of fileName would read, on a thread of its own, so that the
// reading overlaps other work (the toolkit's start). Any later read or write of a hotkey file
// waits for that read first. The next load of that file takes its result unless the file
// changed since or the read failed (then it reads the file again); a load of another file
// leaves it. The name and the copy beside the program are looked up here, so the thread reads
// no environment. Needs the classes registered.
void ReadHotKeyFileAhead(const std::string& fileName);
// Waits for a read begun ahead and forgets it.
void DropReadAhead();
// On by default; a tool that shows a file as it is (zabro-file dump) turns it off.
extern bool RenumberRepeatedIDsAtLoad;
// Writes HotKeyFile to HotKeyFileName, creating or overwriting it (and UserHotKeyDirectory()
// when the file lies in it).
void SaveHotKeyFile();
// Whether the file HotKeyFileName exists and is not the version this process last loaded from
// or saved to that name (another program wrote it since).
bool HotKeyFileChangedOnDisk();

// The recovery file of a hotkey file, in the same format: in the user's private state folder
// (UserStateDirectory()), where nobody else can plant one, named after the hotkey file's full
// name: its file name (cut to a readable length) and a hash of the whole, so that any name
// length fits. Empty when the user has no state folder.
std::string RecoveryFileName(const std::string& hotKeyFileName);
// Writes HotKeyFile to the recovery file of HotKeyFileName (mode 0600), creating the state
// folder private to the user.
void SaveRecoveryFile();
// Whether the recovery file of HotKeyFileName is a regular file of the user's own (not a link)
// and newer than the file (or the file does not exist).
bool RecoveryFileIsNewer();
// Makes the recovery file's contents HotKeyFile (HotKeyFileName stays) and removes the
// recovery file; a load that fails throws, and then both stay as they were. Only a file that
// RecoveryFileIsNewer() accepts is read, and it is opened without following a link.
void LoadRecoveryFile();
void RemoveRecoveryFile();

// The name the command-line argument stands for: ".zbr" added when it has no extension. A
// name without a directory part is the file in startFolder (where the user started the
// program) when it exists, else the file where the default file lives when it exists there,
// else the new file in startFolder. A name with a directory part is taken as given.
std::string CommandLineFileName(const std::string& argument, const std::string& startFolder);
// The same from the process's current directory.
std::string CommandLineFileName(const std::string& argument);
// Makes the file named by the argument current and loads it; an empty argument does nothing.
void LoadCommandLineFile(const std::string& firstArgument);

// Registers THotKeyCommand, THotZabro and THotKeyFile, in this order.
void RegisterHotKeyClasses();
// Registers the classes, names the default file and creates an empty HotKeyFile.
void HotKeysStartWithoutFile();
// The same, then loads the default file when it exists.
void HotKeysInitialize();
// Frees HotKeyFile without saving, after a read begun ahead has ended.
void HotKeysFinalize();
