/*
 * Hands one hotkey name or number to an already running instance and turns the answer into an exit
 * status. RunActivate tries the candidate socket paths in order, and the first result other than
 * NoZabro settles the outcome. Failures are logged with their reason.
 */
#include "app/ActivateClient.h"

#include "app/SingleInstance.h"

#include "platform/Log.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

bool IsActivateRequest(int argc, const char* const* argv) {
    return argc >= 2 && argv[1] != nullptr && std::strcmp(argv[1], "--activate") == 0;
}

int RunActivate(int argc, char** argv) {
    // IsActivateRequest accepts a bare "--activate", so the missing name is caught here. The count
    // is tested first, which keeps argv[2] from being read when it is absent.
    if (argc != 3 || argv[2][0] == '\0') {
        LogLine("Usage: zabro --activate NAME-OR-ID");
        return 2;
    }
    // Qt Core only: no GUI is made, no platform plugin loaded, no display opened.
    QCoreApplication application(argc, argv);
    const std::string wanted = argv[2];
    std::string error = "no Zabro runs for this display";
    SingleInstance::Activation answer = SingleInstance::Activation::NoZabro;
    for (const QString& path : SingleInstance::ClientSocketPaths()) {
        answer = SingleInstance::Activate(path, wanted, error);
        // NoAnswer ends the search too, so the request does not go on to another socket.
        if (answer != SingleInstance::Activation::NoZabro) break;
    }
    switch (answer) {
    case SingleInstance::Activation::Started: return 0;
    case SingleInstance::Activation::NoSuchHotKey:
        LogLine({"Zabro: no hotkey has the number or the name \"", wanted, "\"."});
        return 1;
    case SingleInstance::Activation::Ambiguous:
        LogLine({"Zabro: several hotkeys are named \"", wanted, "\"; give the hotkey's number instead."});
        return 1;
    case SingleInstance::Activation::NoZabro:
    case SingleInstance::Activation::NoAnswer: break;
    }
    LogLine({"Zabro: ", error, "; nothing was started."});
    return 1;
}
