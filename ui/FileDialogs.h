#pragma once
// The modal file-open and file-save dialogs.
#include <functional>
#include <optional>
#include <string>

struct FileDialogSettings {
    std::string Title;  // Windows-1252; empty: the dialog's own title
    // In the class library's form, Windows-1252: "Hotkey files (*.zbr)|*.zbr|All files (*.*)|*.*";
    // several patterns of one entry are separated by ';'. The first entry is active.
    std::string Filter;
    std::string DefaultExt;  // without the dot, e.g. "zbr"; appended to a name typed without one
    // The dialog opens in the folder of FileName; where that names no existing folder, in
    // InitialDir (a native path), else in the working folder.
    std::string InitialDir;
    std::string FileName;  // native path or bare name proposed in the name field
    bool FileMustExist = false;
    bool OverwritePrompt = false;
    // The filter entry (from 0) that lists the files a user may run: those with the execute
    // bit, whatever their names; its pattern should be "*". -1: none.
    int ExecutableFilter = -1;
};

// The chosen file as a native path (UTF-8), or nullopt when the user cancelled.
std::optional<std::string> ExecuteOpenDialog(const FileDialogSettings& settings);
std::optional<std::string> ExecuteSaveDialog(const FileDialogSettings& settings);

// Tests answer file dialogs through this hook; an empty hook restores the real dialogs.
using FileDialogHook = std::function<std::optional<std::string>(bool save, const FileDialogSettings& settings)>;
void SetFileDialogHook(FileDialogHook hook);
