// Writes the program's icon, as the program draws it, to a PNG file for the icon theme.
#include "dialogs/ProgramIcon.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: zabro-render-icon SIZE OUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "zabro-render-icon: size must be 16 to 1024\n");
        return 2;
    }
    // Built on machines without a display: the legends need fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (!ProgramIconImage(size).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "zabro-render-icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
