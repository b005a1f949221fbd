#include "app/SingleInstance.h"

#include <QGuiApplication>

// Apart from the rest of SingleInstance: the --activate client links it without Qt Gui.
QString SingleInstance::DefaultSocketPath(std::string* problem) {
    return SocketPathFor(QGuiApplication::platformName(), problem);
}
