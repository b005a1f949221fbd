#pragma once
// Started programs' windows get the window mode of their command. Where the process start
// itself carries the show code (Windows) there is nothing to do; on X11 the window manager
// is asked once the program's first window appears.
void InstallWindowModes();
