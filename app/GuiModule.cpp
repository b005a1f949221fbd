#include "app/ZabroApplication.h"

// The one entry point of the window program's module, looked up by name by the zabro executable.
extern "C" __attribute__((visibility("default"))) int ZabroGuiMain(int argc, char** argv) {
    return RunZabro(argc, argv);
}
