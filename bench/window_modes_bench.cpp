// Key press to start latency with and without the window modes: an XTest key press on a private
// Xvfb with openbox reaches the X11 registrar, whose handler starts a program that maps a window
// with the "maximized" show code; the time runs from the press until WinExec returns. The watch
// for the window begins from the event loop after the start, so both variants should match.
#include "desktop/HotKeyRegistrar.h"
#include "desktop/x11/WindowModes.h"
#include "desktop/x11/X11HotKeyRegistrar.h"
#include "platform/WinExec.h"
#include "tests/x11modes/WindowModesServer.h"

#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

#ifdef WINDOW_MODES_TESTAPP
const std::string Program = std::string(WINDOW_MODES_TESTAPP) + " --stay 1 bench";
#else
const std::string Program = "true";
#endif

WindowModesServer* Server = nullptr;

void PumpFor(std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// state.range(0): 1 with the window modes installed.
void BM_KeyPressToStart(benchmark::State& state) {
    if (!Server || !Server->WindowManagerReady()) {
        state.SkipWithError("no Xvfb with openbox");
        return;
    }
    X11HotKeyRegistrar registrar(Server->Display().c_str());
    X11TestClient keyboard(Server->Display());
    std::unique_ptr<WindowModes> modes;
    if (state.range(0)) {
        modes = std::make_unique<WindowModes>(Server->Display());
        modes->Install();
    }
    std::chrono::steady_clock::time_point returned;
    bool started = false;
    registrar.OnHotKey = [&](int) {
        started = WinExec(Program, SW_SHOWMAXIMIZED);
        returned = std::chrono::steady_clock::now();
    };
    if (!registrar.RegisterHotKey(1, MOD_CONTROL | MOD_SHIFT, 0x7B /* F12 */)) {
        state.SkipWithError("hotkey not registered");
        return;
    }
    const auto f12 = keyboard.Keycode(XK_F12);
    keyboard.Key(keyboard.Keycode(XK_Control_L), true);
    keyboard.Key(keyboard.Keycode(XK_Shift_L), true);
    // One press and its start; the duration from the press until WinExec returned.
    auto pressAndStart = [&]() -> std::optional<double> {
        started = false;
        const auto pressed = std::chrono::steady_clock::now();
        keyboard.Key(f12, true);
        const auto giveUp = pressed + std::chrono::seconds(2);
        while (!started && std::chrono::steady_clock::now() < giveUp)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        keyboard.Key(f12, false);
        if (!started) return std::nullopt;
        return std::chrono::duration<double>(returned - pressed).count();
    };
    for (int i = 0; i < 5; ++i) pressAndStart();  // warm-up: the server's and openbox's first windows
    PumpFor(std::chrono::milliseconds(50));
    for (auto _ : state) {
        const auto seconds = pressAndStart();
        if (!seconds) {
            state.SkipWithError("no start");
            break;
        }
        state.SetIterationTime(*seconds);
        PumpFor(std::chrono::milliseconds(5));  // the watches of earlier starts run meanwhile
    }
    keyboard.Key(keyboard.Keycode(XK_Shift_L), false);
    keyboard.Key(keyboard.Keycode(XK_Control_L), false);
    if (modes) {
        state.counters["watches_left"] = modes->ActiveWatches();
        modes->Uninstall();
    }
    PumpFor(std::chrono::milliseconds(100));
}
BENCHMARK(BM_KeyPressToStart)
    ->ArgName("window_modes")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Repetitions(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    WindowModesServer server(true);
    Server = &server;
    setenv("DISPLAY", server.Display().c_str(), 1);  // the started programs' display
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Server = nullptr;
    return 0;
}
