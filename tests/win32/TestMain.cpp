// The test program, which is also the program the start tests run: with --child FILE it
// writes what it got from its starter to FILE and ends.
#include "hotkeys/HotKeyFile.h"
#include "platform/ProgramDir.h"

#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int RunChild(int argc, char** argv) {
    const std::string out = argv[2];
    const std::string partial = out + ".part";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) return 2;
    unsigned show = 0;
    if (wintest::StartupShowCode(show))
        std::fprintf(f, "show=%u\n", show);
    else
        std::fprintf(f, "show=none\n");
    std::fprintf(f, "pid=%lu\n", wintest::ProcessId());
    std::fprintf(f, "dir=%s\n", ProgramDirectory().c_str());
    std::fprintf(f, "mark=%s\n", wintest::GetEnv("ZABRO_CHILD_MARK").c_str());
    std::fprintf(f, "default=%s\n", DefaultHotKeyFileName().c_str());
    // The words of the wide command line, in UTF-8.
    const std::vector<std::string> arguments = ProgramArguments(argc, argv);
    for (size_t i = 2; i < arguments.size(); ++i) std::fprintf(f, "arg=%s\n", arguments[i].c_str());
    std::fclose(f);
    // Complete or not there: the starter reads the file once it exists.
    return std::rename(partial.c_str(), out.c_str()) == 0 ? 0 : 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) return RunChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
