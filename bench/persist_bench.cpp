// Store and load of large identifier lists, and building reference lists; each size is
// run at 10 000 and 100 000 so that the growth shows.
#include <benchmark/benchmark.h>

#include "persist/ID.h"
#include "persist/ListEntry.h"
#include "persist/ObjectStream.h"
#include "persist/Persist.h"
#include "persist/Reference.h"

namespace {
// distinctIDs false: every entry carries one identifier (the slow case of a naive sorted insert).
std::unique_ptr<TIDList> MakeList(int64_t n, bool distinctIDs) {
    auto list = std::make_unique<TIDList>();
    for (int64_t i = 0; i < n; ++i) {
        auto entry = std::make_unique<TSimpleListEntry>();
        entry->ID = distinctIDs ? static_cast<int32_t>(i) : 7;
        entry->Name = "Entry number " + std::to_string((i * 7919) % n);
        list->Add(std::move(entry));
    }
    return list;
}

void Store(benchmark::State& state) {
    auto list = MakeList(state.range(0), true);
    for (auto _ : state) {
        TObjectStream stream;
        stream.WriteObject(*list);
        benchmark::DoNotOptimize(stream.Bytes().data());
    }
}

void Load(benchmark::State& state, bool distinctIDs) {
    auto list = MakeList(state.range(0), distinctIDs);
    TObjectStream writer;
    writer.WriteObject(*list);
    for (auto _ : state) {
        TObjectStream reader(0);
        reader.SetBytes(writer.Bytes());
        auto loaded = reader.ReadObject();
        benchmark::DoNotOptimize(loaded.get());
    }
}

void ReCreate(benchmark::State& state) {
    auto list = MakeList(state.range(0), true);
    TReferenceList references;
    for (auto _ : state) {
        references.ReCreateFromList(*list);
        benchmark::DoNotOptimize(references.Count());
    }
}
}  // namespace

BENCHMARK(Store)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, distinct_ids, true)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, one_id, false)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReCreate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
// The library starts and ends inside main: a static object ending it could run after the
// library's own statics are gone.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PersistInitialize();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PersistFinalize();
    return 0;
}
