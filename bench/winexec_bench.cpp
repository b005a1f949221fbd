// Time from the call of WinExec until the started program runs: glibc's posix_spawn returns
// only after the child has executed the new program (or failed to), so the call's duration is
// that time. Goal: well under a millisecond for a small program.
#include "platform/WinExec.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

void BM_WinExecTrue(benchmark::State& state) {
    for (auto _ : state) {
        if (!WinExec("true", SW_SHOWNORMAL)) state.SkipWithError("start failed");
    }
    // Let the reapers finish before the next run measures.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}
BENCHMARK(BM_WinExecTrue)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_WinExecUnknownProgram(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WinExec("zabro-no-such-program arg", SW_SHOWNORMAL));
}
BENCHMARK(BM_WinExecUnknownProgram)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
