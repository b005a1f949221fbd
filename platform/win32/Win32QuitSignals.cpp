#include "platform/QuitSignals.h"

// Windows ends a program with a message to its windows, which the main window handles.
void QuitOnTerminationSignals() {}
