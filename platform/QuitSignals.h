#pragma once
// The session's end (SIGTERM, SIGHUP) and Ctrl+C (SIGINT) end the program as Quit does: the
// event loop ends and the windows are destroyed, and with them every hotkey registration
// (a desktop portal's binding would otherwise outlive the program). Call once the
// application object exists. Nothing on Windows.
void QuitOnTerminationSignals();
