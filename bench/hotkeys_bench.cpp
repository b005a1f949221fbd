// Saving and loading the current hotkey file at a size far beyond everyday use.
#include "hotkeys/HotKeyFile.h"
#include "persist/Persist.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

void FillHotKeys(int count) {
    HotKeyFile = std::make_unique<THotKeyFile>();
    for (int i = 0; i < count; ++i) {
        auto hotKey = std::make_unique<THotZabro>();
        hotKey->Name = "Hotkey number " + std::to_string(i);
        hotKey->ShortCut = static_cast<TShortCut>(0xC000 | (0x41 + i % 26));
        for (int c = 0; c < 2; ++c) {
            auto command = std::make_unique<THotKeyCommand>();
            command->Name = "command " + std::to_string(c);
            command->CommandLine = "/usr/bin/xterm -e 'vi /home/user/notes-" + std::to_string(i) + ".txt'";
            command->ExecMode = c;
            hotKey->Commands->Add(std::move(command));
        }
        HotKeyFile->HotKeyList->Add(std::move(hotKey));
    }
}

void BM_SaveHotKeyFile(benchmark::State& state) {
    QTemporaryDir dir;
    FillHotKeys(static_cast<int>(state.range(0)));
    HotKeyFileName = dir.path().toStdString() + "/bench.zbr";
    for (auto _ : state) SaveHotKeyFile();
}
BENCHMARK(BM_SaveHotKeyFile)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LoadHotKeyFile(benchmark::State& state) {
    QTemporaryDir dir;
    FillHotKeys(static_cast<int>(state.range(0)));
    HotKeyFileName = dir.path().toStdString() + "/bench.zbr";
    SaveHotKeyFile();
    for (auto _ : state) LoadHotKeyFile();
    if (HotKeyFile->HotKeyList->Count() != state.range(0)) state.SkipWithError("wrong hotkey count");
}
BENCHMARK(BM_LoadHotKeyFile)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    PersistInitialize();
    RegisterHotKeyClasses();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    HotKeysFinalize();
    PersistFinalize();
    return 0;
}
