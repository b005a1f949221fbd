// Key press to command start on a private Xvfb: the press is injected through XTest, the
// start is the time stamp the started command writes. Contenders: a bare Xlib grab that
// posix_spawns (the floor), zabro, and sxhkd, all starting the same small command.
// Also: zabro's CPU use while idle, and its resident memory with 1000 hotkeys against a bare
// Qt Widgets window with a 1000-line list and a tray icon.
#include "tests/desktop/X11TestServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#if defined(ZABRO_BIN)

namespace {

X11TestServer& Server() {
    static X11TestServer server;
    return server;
}

int64_t NowNs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

std::string TempDir() {
    static std::string dir = [] {
        char pattern[] = "/tmp/zabro-bench.XXXXXX";
        return std::string(mkdtemp(pattern));
    }();
    return dir;
}

class Child {
public:
    explicit Child(std::vector<std::string> args, const std::string& shell = "/bin/sh") {
        std::vector<std::string> env = {"DISPLAY=" + Server().Display(), "QT_QPA_PLATFORM=xcb", "SXHKD_SHELL=" + shell,
                                        "HOME=" + TempDir()};
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) && entry.rfind("QT_QPA_PLATFORM=", 0) && entry.rfind("HOME=", 0) &&
                entry.rfind("SXHKD_SHELL=", 0))
                env.push_back(entry);
        }
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid = SpawnQuiet(argv[0], argv.data(), envp.data());
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    pid_t pid = 0;
};

bool Poll(const std::function<bool()>& done, int milliseconds) {
    const int64_t end = NowNs() + int64_t(milliseconds) * 1000000;
    while (!done()) {
        if (NowNs() > end) return false;
        usleep(50);
    }
    return true;
}

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// A hotkey file of n hotkeys, the first on Ctrl+Alt+A, each starting the stamp command.
std::string HotkeyFile(int n, const std::string& stampFile) {
    const std::string json = TempDir() + "/keys.json", file = TempDir() + "/keys" + std::to_string(n) + ".zbr";
    std::ofstream out(json);
    out << "{\"minimizeAtStartup\": false, \"hotkeys\": [";
    const unsigned keys[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K',  'L',  'M',  'N',  'O', 'P',
                             'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 0x70, 0x71, 0x72, 0x73, 0x74};
    for (int i = 0; i < n; ++i) {
        const unsigned key = keys[i % std::size(keys)];
        const unsigned shift = 0xC000 ^ (((i / std::size(keys)) % 8) << 13);
        out << (i ? "," : "") << "{\"name\": \"Hotkey " << i << "\", \"shortcut\": " << (shift | key)
            << ", \"commands\": [{\"name\": \"c\", \"commandLine\": \"" << STAMP_BIN << " " << stampFile << "\"}]}";
    }
    out << "]}\n";
    out.close();
    Child build({ZABRO_FILE_BIN, "build", json, file});
    int status = 0;
    waitpid(build.pid, &status, 0);
    build.pid = 0;
    return file;
}

// sxhkd starts its commands through a shell: /bin/sh, and bash as a user's $SHELL would be.
enum Contender { Floor, Zabro, Sxhkd, SxhkdBash };

std::unique_ptr<Child> Start(Contender who, const std::string& stampFile) {
    switch (who) {
    case Floor: return std::make_unique<Child>(std::vector<std::string>{FLOOR_BIN, STAMP_BIN, stampFile});
    case Zabro: return std::make_unique<Child>(std::vector<std::string>{ZABRO_BIN, HotkeyFile(1, stampFile)});
    case Sxhkd:
    case SxhkdBash: {
        const std::string config = TempDir() + "/sxhkdrc";
        std::ofstream(config) << "ctrl + alt + a\n\t" << STAMP_BIN << " " << stampFile << "\n";
        return std::make_unique<Child>(std::vector<std::string>{"sxhkd", "-c", config},
                                       who == SxhkdBash ? "/bin/bash" : "/bin/sh");
    }
    }
    return nullptr;
}

void BM_KeyPressToCommandStart(benchmark::State& state) {
    if (!Server().Running()) return state.SkipWithError("Xvfb did not start");
    X11TestClient client(Server().Display());
    const std::string stampFile = TempDir() + "/stamp";
    auto contender = Start(Contender(state.range(0)), stampFile);
    const xcb_keycode_t ctrl = client.Keycode(XK_Control_L), alt = client.Keycode(XK_Alt_L), a = client.Keycode(XK_a);
    // Ready once a press starts the command; a probing grab of our own could take the
    // combination just when the contender grabs it.
    const auto press = [&] {
        client.Key(ctrl, true);
        client.Key(alt, true);
        client.Key(a, true);
        client.Key(a, false);
        client.Key(alt, false);
        client.Key(ctrl, false);
    };
    bool ready = false;
    for (int attempt = 0; contender && attempt < 60 && !ready; ++attempt) {
        unlink(stampFile.c_str());
        press();
        ready = Poll([&] { return Exists(stampFile); }, 330);
    }
    if (!ready) return state.SkipWithError("the contender did not take Ctrl+Alt+A");
    usleep(300000);  // let it settle after start-up
    std::vector<double> samples;
    for (auto _ : state) {
        unlink(stampFile.c_str());
        client.Key(ctrl, true);
        client.Key(alt, true);
        const int64_t pressed = NowNs();
        client.Key(a, true);
        const bool started = Poll([&] { return Exists(stampFile); }, 3000);
        client.Key(a, false);
        client.Key(alt, false);
        client.Key(ctrl, false);
        if (!started) return state.SkipWithError("the command did not start");
        int64_t stamp = 0;
        std::ifstream(stampFile) >> stamp;
        const double seconds = double(stamp - pressed) / 1e9;
        samples.push_back(seconds * 1e3);
        state.SetIterationTime(seconds);
        usleep(20000);
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) state.counters["median_ms"] = samples[samples.size() / 2];
}
BENCHMARK(BM_KeyPressToCommandStart)
    ->Arg(Floor)
    ->Arg(Zabro)
    ->Arg(Sxhkd)
    ->Arg(SxhkdBash)
    ->ArgName("floor0_zabro1_sxhkd2_sxhkdbash3")
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// zabro and the floor side by side on one server, their presses taking turns (zabro on
// Ctrl+Alt+A, the floor on Ctrl+Alt+B), so that the machine's load weighs on both alike: the
// medians and their ratio.
void BM_KeyPressToCommandStartTakingTurns(benchmark::State& state) {
    if (!Server().Running()) return state.SkipWithError("Xvfb did not start");
    X11TestClient client(Server().Display());
    const std::string stamps[2] = {TempDir() + "/stamp-zabro", TempDir() + "/stamp-floor"};
    auto zabro = Start(Zabro, stamps[0]);
    setenv("FLOOR_KEY", "b", 1);
    auto floor = Start(Floor, stamps[1]);
    unsetenv("FLOOR_KEY");
    const xcb_keycode_t ctrl = client.Keycode(XK_Control_L), alt = client.Keycode(XK_Alt_L);
    const xcb_keycode_t keys[2] = {client.Keycode(XK_a), client.Keycode(XK_b)};
    // The time from the key's press until the command's stamp; negative when it never came.
    const auto press = [&](int who, int timeoutMs) {
        unlink(stamps[who].c_str());
        client.Key(ctrl, true);
        client.Key(alt, true);
        const int64_t pressed = NowNs();
        client.Key(keys[who], true);
        const bool started = Poll([&] { return Exists(stamps[who]); }, timeoutMs);
        client.Key(keys[who], false);
        client.Key(alt, false);
        client.Key(ctrl, false);
        if (!started) return -1.0;
        int64_t stamp = 0;
        std::ifstream(stamps[who]) >> stamp;
        return double(stamp - pressed) / 1e6;
    };
    for (int who : {0, 1}) {
        bool ready = false;
        for (int attempt = 0; attempt < 60 && !ready; ++attempt) ready = press(who, 330) >= 0;
        if (!ready) return state.SkipWithError("a contender did not take its combination");
    }
    usleep(300000);
    std::vector<double> samples[2];
    for (auto _ : state) {
        double total = 0;
        for (int who : {0, 1}) {
            const double ms = press(who, 3000);
            if (ms < 0) return state.SkipWithError("a command did not start");
            samples[who].push_back(ms);
            total += ms;
            usleep(20000);
        }
        state.SetIterationTime(total / 1e3);
    }
    double medians[2] = {0, 0};
    for (int who : {0, 1}) {
        std::sort(samples[who].begin(), samples[who].end());
        if (!samples[who].empty()) medians[who] = samples[who][samples[who].size() / 2];
    }
    state.counters["zabro_median_ms"] = medians[0];
    state.counters["floor_median_ms"] = medians[1];
    if (medians[1] > 0) state.counters["zabro_to_floor"] = medians[0] / medians[1];
}
BENCHMARK(BM_KeyPressToCommandStartTakingTurns)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

long ResidentKiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

// Arg 0: zabro with 1000 hotkeys; 1: the bare Qt window with 1000 lines and a tray icon.
void BM_ResidentMemory1000(benchmark::State& state) {
    if (!Server().Running()) return state.SkipWithError("Xvfb did not start");
    X11TestClient client(Server().Display());
    const bool zabro = state.range(0) == 0;
    for (auto _ : state) {
        auto child =
            zabro
                ? std::make_unique<Child>(std::vector<std::string>{ZABRO_BIN, HotkeyFile(1000, TempDir() + "/unused")})
                : std::make_unique<Child>(std::vector<std::string>{QT_BASELINE_BIN, "1000"});
        usleep(3000000);  // start-up: the window, the list, the registrations
        const long before = CpuTicks(child->pid);
        usleep(3000000);  // idle: nothing happens
        state.counters["idle_cpu_ticks_3s"] = double(CpuTicks(child->pid) - before);
        state.counters["rss_kib"] = double(ResidentKiB(child->pid));
    }
}
BENCHMARK(BM_ResidentMemory1000)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("zabro0_qtbaseline1")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif

BENCHMARK_MAIN();
