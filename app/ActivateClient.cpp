#include "app/ActivateClient.h"

#include "app/SingleInstance.h"

#include <QCoreApplication>

#include <cstring>
#include <ostream>
#include <string>

bool IsActivateRequest(int argc, const char* const* argv) {
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "--activate") == 0;
}

int RunActivate(int argc, char** argv, std::ostream& err) {
    if (argc != 3 || argv[2][0] == '\0') {
        err << "Usage: zabro --activate NAME-OR-ID\n";
        return 2;
    }
    // Qt Core only: the GUI libraries stay unloaded and no display is opened.
    QCoreApplication application(argc, argv);
    const std::string wanted = argv[2];
    std::string error = "no Zabro runs for this display";
    SingleInstance::Activation answer = SingleInstance::Activation::NoZabro;
    for (const QString& path : SingleInstance::ClientSocketPaths()) {
        answer = SingleInstance::Activate(path, wanted, error);
        if (answer != SingleInstance::Activation::NoZabro) break;
    }
    switch (answer) {
    case SingleInstance::Activation::Started: return 0;
    case SingleInstance::Activation::NoSuchHotKey:
        err << "Zabro: no hotkey has the number or the name \"" << wanted << "\".\n";
        return 1;
    case SingleInstance::Activation::Ambiguous:
        err << "Zabro: several hotkeys are named \"" << wanted << "\"; give the hotkey's number instead.\n";
        return 1;
    case SingleInstance::Activation::NoZabro:
    case SingleInstance::Activation::NoAnswer: break;
    }
    err << "Zabro: " << error << "; nothing was started.\n";
    return 1;
}
