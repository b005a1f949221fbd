// Another Windows program of the end-to-end tests under Wine: registers a hotkey before
// Zabro does, prints "ready" (or "taken" and ends with status 1), then a line "pressed" for
// every WM_HOTKEY, until it is killed.
//   zabro-wine-holdkey MODIFIERS VIRTUAL_KEY   (MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4; hex or decimal)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: zabro-wine-holdkey MODIFIERS VIRTUAL_KEY\n", stderr);
        return 2;
    }
    const auto modifiers = static_cast<UINT>(std::strtoul(argv[1], nullptr, 0));
    const auto key = static_cast<UINT>(std::strtoul(argv[2], nullptr, 0));
    if (!RegisterHotKey(nullptr, 1, modifiers, key)) {
        std::printf("taken %lu\n", GetLastError());
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_HOTKEY) {
            std::puts("pressed");
            std::fflush(stdout);
        }
    }
    return 0;
}
