#pragma once
// Unsaved changes that outlive the program: written to the user's private state folder when the
// program is ended from outside (a signal, the end of the session), offered back at the next
// start of the same hotkey file.
#include <functional>
#include <string>

// When the recovery file of the current hotkey file is newer than the file, asks whether to
// restore its changes, naming both files. Yes makes its contents HotKeyFile (true: the list now differs from the
// file); No deletes it. A recovery file that cannot be read is shown as the error and kept.
// When `abandoned` says true once the question is gone (the program ends by a signal), the
// recovery file stays and nothing changes.
bool OfferRecovery(const std::function<bool()>& abandoned = {});

// Writes HotKeyFile to the recovery file of the current hotkey file; false, with the reason on
// standard error, when that fails (the program is ending: there is nobody left to ask).
bool WriteRecovery();
