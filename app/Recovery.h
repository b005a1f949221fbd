#pragma once
// Unsaved changes that outlive the program: written beside the hotkey file when the program
// is ended from outside (a signal, the end of the session), offered back at the next start.
#include <string>

// When the recovery file of the current hotkey file is newer than the file, asks whether to
// restore its changes. Yes makes its contents HotKeyFile (true: the list now differs from the
// file); No deletes it. A recovery file that cannot be read is shown as the error and kept.
bool OfferRecovery();

// Writes HotKeyFile to the recovery file of the current hotkey file; false, with the reason on
// standard error, when that fails (the program is ending: there is nobody left to ask).
bool WriteRecovery();
