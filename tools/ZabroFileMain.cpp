#include "hotkeys/HotKeyFile.h"
#include "persist/Persist.h"
#include "tools/ZabroFile.h"

#include <iostream>

int main(int argc, char** argv) {
    PersistInitialize();
    // Only the classes: the tool works on the files it is given, not on the default file.
    RegisterHotKeyClasses();
    // A dump shows the file as it is, identifiers that repeat included: build then names them.
    RenumberRepeatedIDsAtLoad = false;
    HotKeyFile = std::make_unique<THotKeyFile>();
    const int status = RunZabroFile(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout, std::cerr);
    HotKeysFinalize();
    PersistFinalize();
    return status;
}
