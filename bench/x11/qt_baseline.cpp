// The footprint baseline: a bare Qt Widgets window with a list of N lines and a tray icon.
#include <QApplication>
#include <QListWidget>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int lines = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000;
    QListWidget list;
    for (int i = 0; i < lines; ++i) list.addItem(QStringLiteral("Hotkey %1 (Strg+Alt+A)").arg(i));
    list.resize(419, 329);
    list.show();
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    QSystemTrayIcon tray{QIcon(icon)};
    tray.show();
    return app.exec();
}
