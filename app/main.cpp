#ifdef _WIN32
#include "app/ZabroApplication.h"

int main(int argc, char** argv) { return RunZabro(argc, argv); }
#else
#include "app/ActivateClient.h"
#include "app/CommandLine.h"

#include "platform/Log.h"
#include "platform/ProgramDir.h"

#include <dlfcn.h>

#include <iostream>
#include <string>

// A key binding's zabro --activate, --help and --version answer without mapping a display
// library: the window program is a module loaded only when it runs. Its place follows from
// the executable's own (../lib/zabro/ from its folder, in the build tree as when installed),
// never from a search path or the environment, so no other file can be loaded in its stead.
int main(int argc, char** argv) {
    if (IsActivateRequest(argc, argv)) return RunActivate(argc, argv);
    const CommandLineRequest request = ParseCommandLine(argc, argv, std::cout, std::cerr);
    if (!request.Run) return request.ExitStatus;
    const std::string path = ProgramDirectory() + "/../lib/zabro/zabro-gui.so";
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = dlerror();
        LogLine({"Zabro: cannot load its window program: ", why ? why : path.c_str()});
        return 1;
    }
    const auto run = reinterpret_cast<int (*)(int, char**)>(dlsym(module, "ZabroGuiMain"));
    if (!run) {
        LogLine({"Zabro: ", path, " is no Zabro window program."});
        return 1;
    }
    return run(argc, argv);
}
#endif
