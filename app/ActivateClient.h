#pragma once
// zabro --activate NAME-OR-ID: asks the running Zabro to start a hotkey and ends. Runs before
// any GUI exists, so a key binding of the desktop that calls it costs a small process only.

// True when the first argument asks for an activation (then RunActivate answers).
bool IsActivateRequest(int argc, const char* const* argv);
// The exit status: 0 when the hotkey was started; 1 with the reason on standard error
// otherwise (no Zabro runs, no such hotkey); 2 for a missing or extra argument.
int RunActivate(int argc, char** argv);
