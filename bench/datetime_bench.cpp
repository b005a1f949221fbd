// Stepping dates by large day and week counts: each call must take microseconds, however
// many days it steps over.
#include <benchmark/benchmark.h>

#include <climits>

#include "datetime/Datum.h"
#include "datetime/NumberWords.h"

namespace {
void BM_AddDay(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        TDatum date(5, 3, 1998);
        date.AddDay(count);
        benchmark::DoNotOptimize(date.Jahr);
    }
}
BENCHMARK(BM_AddDay)->Arg(1)->Arg(1000000)->Arg(-1000000)->Arg(INT_MAX)->Arg(INT_MIN);

void BM_AddWeek(benchmark::State& state) {
    const auto count = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        TDatum date(5, 3, 1998);
        date.AddWeek(count);
        benchmark::DoNotOptimize(date.Jahr);
    }
}
BENCHMARK(BM_AddWeek)->Arg(1000000)->Arg(-1000000)->Arg(INT_MAX);

// A date with broken fields first takes single steps until it is a calendar date.
void BM_AddDayFromBrokenFields(benchmark::State& state) {
    for (auto _ : state) {
        TDatum date(127, 127, 1998);
        date.AddDay(-1000000);
        benchmark::DoNotOptimize(date.Jahr);
    }
}
BENCHMARK(BM_AddDayFromBrokenFields);

void BM_GetWeekday(benchmark::State& state) {
    const TDatum date(5, 3, 1998);
    for (auto _ : state) benchmark::DoNotOptimize(date.GetWeekday());
}
BENCHMARK(BM_GetWeekday);

void BM_NumberToWords(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(NumberToWords(INT_MIN));
}
BENCHMARK(BM_NumberToWords);
}  // namespace

BENCHMARK_MAIN();
