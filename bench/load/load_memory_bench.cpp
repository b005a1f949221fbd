// The peak memory of loading hotkey files: zabro-file dump and the program (offscreen, ended by
// SIGTERM once its load is done) against the floor, one read of the whole file into memory,
// on a real file (100 000 hotkeys) and on the files a hostile user would give: a list that
// claims 32 million tiny records of a class it cannot hold, one name of 100 MB, and millions
// of the smallest commands. Goal: at most twice the file's size plus 64 MiB for each.
// Usage: bench-load-memory ZABRO ZABRO_FILE WORK_DIR
#include "platform/FileIo.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Writer {
    std::ofstream Out;
    explicit Writer(const std::string& name) : Out(name, std::ios::binary | std::ios::trunc) {}
    Writer& Int(int32_t v) {
        Out.write(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Writer& Byte(uint8_t v) {
        Out.put(static_cast<char>(v));
        return *this;
    }
    Writer& Text(size_t length, char c = 'n') {
        Int(static_cast<int32_t>(length));
        const std::string block(1 << 20, c);
        for (size_t left = length; left > 0; left -= std::min(left, block.size()))
            Out.write(block.data(), std::streamsize(std::min(left, block.size())));
        return *this;
    }
    Writer& Head(int32_t count) { return Int(156).Int(100).Byte(0).Int(108).Int(count); }
    Writer& HotKey(int32_t id, size_t nameLength, uint16_t shortCut, int32_t commands) {
        Int(155).Int(id).Text(nameLength).Int(100);
        Out.write(reinterpret_cast<const char*>(&shortCut), 2);
        return Int(108).Int(commands);
    }
};

void RealFile(const std::string& name) {
    Writer w(name);
    w.Head(100000);
    for (int32_t i = 0; i < 100000; ++i) {
        const std::string hotKey = "Hotkey " + std::to_string(i);
        w.Int(155).Int(i).Int(int32_t(hotKey.size()));
        w.Out << hotKey;
        w.Int(100);
        const uint16_t shortCut = static_cast<uint16_t>(0xC000 + 65 + i % 26);
        w.Out.write(reinterpret_cast<const char*>(&shortCut), 2);
        w.Int(108).Int(2);
        const std::string edit = "gedit /home/user/notes-" + std::to_string(i) + ".txt";
        w.Int(201).Int(0).Int(4);
        w.Out << "edit";
        w.Int(100).Int(int32_t(edit.size()));
        w.Out << edit;
        w.Int(0);
        w.Int(201).Int(1).Int(4);
        w.Out << "term";
        w.Int(100).Int(12);
        w.Out << "xterm -e top";
        w.Int(2).Int(1);
    }
    w.Int(99999);
}

void ManyTexts(const std::string& name) {
    constexpr int32_t count = 32 * 1024 * 1024 - 4;
    Writer w(name);
    w.Head(count);
    std::string block;
    for (int i = 0; i < 4096; ++i) block.append("\x65\0\0\0\0\0\0\0", 8);
    for (int32_t left = count; left > 0; left -= std::min<int32_t>(left, 4096))
        w.Out.write(block.data(), std::streamsize(8 * std::min<int32_t>(left, 4096)));
    w.Int(0);
}

void LongName(const std::string& name) {
    Writer w(name);
    w.Head(1).HotKey(0, 100000000, 0xC041, 0).Int(-1).Int(0);
}

void ManyCommands(const std::string& name) {
    constexpr int32_t count = 256 * 1024 * 1024 / 24;
    Writer w(name);
    w.Head(1).HotKey(0, 1, 0xC041, count);
    for (int32_t i = 0; i < count; ++i) w.Int(201).Int(i).Int(0).Int(100).Int(0).Int(0);
    w.Int(count - 1).Int(0);
}

// The largest resident size of a child, from the kernel's own accounting, in bytes.
long long PeakOf(pid_t child) {
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

pid_t Spawn(const std::vector<std::string>& args) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// The resident high-water mark the kernel shows for a running process, in bytes.
long long HighWater(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// The program until its peak has not grown for a second (its load and first layout are done).
long long ProgramPeak(const std::string& zabro, const std::string& file) {
    const pid_t child = Spawn({zabro, "--", file});
    long long last = -1;
    int still = 0;
    for (int i = 0; i < 600 && still < 10; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const long long now = HighWater(child);
        still = now == last ? still + 1 : 0;
        last = now;
    }
    kill(child, SIGTERM);
    return std::max(last, PeakOf(child));
}

// The floor: the whole file read into memory once, by the platform's own read.
long long FloorPeak(const std::string& file) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        std::vector<uint8_t> content;
        _exit(ReadWholeFile(file, content) == FileIoResult::Ok ? 0 : 1);
    }
    return PeakOf(child);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench-load-memory ZABRO ZABRO_FILE WORK_DIR\n");
        return 2;
    }
    const std::string zabro = argv[1], tool = argv[2], work = argv[3];
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_STATE_HOME", (work + "/state").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (work + "/config").c_str(), 1);
    const struct {
        const char* what;
        const char* name;
        void (*make)(const std::string&);
    } files[] = {
        {"100 000 hotkeys", "real.zbr", RealFile},
        {"32 million texts claimed as hotkeys", "texts.zbr", ManyTexts},
        {"one name of 100 MB", "name.zbr", LongName},
        {"11 million of the smallest commands", "commands.zbr", ManyCommands},
    };
    bool met = true;
    std::printf("%-38s %9s %9s %9s %9s %9s\n", "file (MiB)", "size", "floor", "dump", "program", "goal");
    for (const auto& f : files) {
        const std::string file = work + "/" + f.name;
        f.make(file);
        const double mib = 1024.0 * 1024.0;
        const long long size = static_cast<long long>(StampOfFile(file).Size);
        const long long floor = FloorPeak(file);
        const long long dump = PeakOf(Spawn({tool, "dump", file}));
        const long long program = ProgramPeak(zabro, file);
        const long long goal = 2 * size + (64ll << 20);
        met = met && dump <= goal && program <= goal;
        std::printf("%-38s %9.1f %9.1f %9.1f %9.1f %9.1f\n", f.what, size / mib, floor / mib, dump / mib, program / mib,
                    goal / mib);
        std::remove(file.c_str());
    }
    std::printf(met ? "goals met\n" : "GOALS MISSED\n");
    return met ? 0 : 1;
}
