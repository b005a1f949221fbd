// The command every contender of the latency benchmark starts: writes the monotonic clock
// (nanoseconds) to the file named by its argument, atomically.
#include <cstdio>
#include <ctime>
#include <string>

int main(int argc, char** argv) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (argc != 2) return 2;
    const std::string temp = std::string(argv[1]) + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "w");
    if (!file) return 1;
    std::fprintf(file, "%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fclose(file);
    return std::rename(temp.c_str(), argv[1]) == 0 ? 0 : 1;
}
