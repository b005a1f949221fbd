// From a key press to the start of the hotkey's command through `zabro --activate`, as a
// desktop's own key binding does it (GNOME's custom shortcuts, a Hyprland bind): the desktop
// starts `zabro --activate ID`, which asks the running Zabro, which starts the command. The
// floor is the desktop starting the command itself. The command opens a FIFO for writing; its
// open ends this program's open for reading, which marks the command's start.
// Run by bench/activate_bench.sh with a running Zabro whose hotkey ID 0 runs that command.
// Usage: bench-activate ZABRO FIFO COMMAND... (the command of the floor)
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Zabro;
std::string Fifo;
std::vector<std::string> FloorCommand;

pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Starts the process and returns the seconds until the FIFO's writer opened it.
double UntilCommandStarts(const std::vector<std::string>& args, benchmark::State& state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = Spawn(args);
    if (pid < 0) {
        state.SkipWithError("cannot start the process");
        return 0;
    }
    const int fd = open(Fifo.c_str(), O_RDONLY);
    const auto started = std::chrono::steady_clock::now();
    char byte;
    if (fd >= 0) {
        while (read(fd, &byte, 1) > 0) {
        }
        close(fd);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (fd < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the start failed");
    return std::chrono::duration<double>(started - start).count();
}

void Activate(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(UntilCommandStarts({Zabro, "--activate", "0"}, state));
}

void FloorDirectStart(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(UntilCommandStarts(FloorCommand, state));
}

}  // namespace

BENCHMARK(Activate)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(FloorDirectStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench-activate ZABRO FIFO COMMAND...\n");
        return 2;
    }
    Zabro = argv[1];
    Fifo = argv[2];
    FloorCommand.assign(argv + 3, argv + argc);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
