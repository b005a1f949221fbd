// The floor of the latency benchmark: the least a hotkey program does. A bare Xlib grab of
// Ctrl+Alt+A (with the lock variants) that starts its command with posix_spawn on a press.
// FLOOR_KEY in the environment names another key than a (an X keysym name such as b).
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <spawn.h>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    std::signal(SIGCHLD, SIG_IGN);  // no zombies
    const Window root = DefaultRootWindow(display);
    const char* keyName = std::getenv("FLOOR_KEY");
    const KeyCode key = XKeysymToKeycode(display, keyName ? XStringToKeysym(keyName) : XK_a);
    const unsigned mods = ControlMask | Mod1Mask;
    for (unsigned locks : {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(display, key, mods | locks, root, True, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != KeyPress) continue;
        XUngrabKeyboard(display, CurrentTime);
        XFlush(display);
        pid_t pid;
        posix_spawn(&pid, argv[1], nullptr, nullptr, argv + 1, environ);
    }
}
