#include "desktop/WindowModes.h"

// The show code travels with the process start (WinExec), so no window needs watching.
void InstallWindowModes() {}
