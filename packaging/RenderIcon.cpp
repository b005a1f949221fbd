// Writes the program's icon, as the program draws it, to a PNG file for the icon theme, or
// to the Windows icon file (several sizes, each a PNG, as Windows Vista and later read them)
// that the Windows build embeds: packaging/windows/zabro.ico is made with "zabro-render-icon ico".
#include "dialogs/ProgramIcon.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Put16(QByteArray& out, int value) {
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

void Put32(QByteArray& out, qsizetype value) {
    Put16(out, int(value & 0xFFFF));
    Put16(out, int((value >> 16) & 0xFFFF));
}

// ICONDIR, one ICONDIRENTRY per size, then the PNGs.
bool WriteIcoFile(const QString& name) {
    const int sizes[] = {16, 24, 32, 48, 64, 256};
    QList<QByteArray> images;
    for (int size : sizes) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!ProgramIconImage(size).save(&buffer, "PNG")) return false;
        images.append(png);
    }
    QByteArray out;
    Put16(out, 0);
    Put16(out, 1);  // an icon
    Put16(out, int(images.size()));
    qsizetype offset = 6 + 16 * images.size();
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = sizes[i];
        out.append(char(size >= 256 ? 0 : size));  // 0 stands for 256
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0));  // no palette
        out.append(char(0));
        Put16(out, 1);   // planes
        Put16(out, 32);  // bits per pixel
        Put32(out, images[i].size());
        Put32(out, offset);
        offset += images[i].size();
    }
    for (const QByteArray& png : images) out.append(png);
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size() && file.flush();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: zabro-render-icon SIZE OUT.png\n       zabro-render-icon ico OUT.ico\n");
        return 2;
    }
    if (std::string(argv[1]) == "ico") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        if (WriteIcoFile(QString::fromLocal8Bit(argv[2]))) return 0;
        std::fprintf(stderr, "zabro-render-icon: cannot write %s\n", argv[2]);
        return 1;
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
