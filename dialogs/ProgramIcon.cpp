#include "dialogs/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <climits>
#include <map>

namespace {

// The classic 16-colour palette, of which the pictures use a few.
const QColor Black(0x00, 0x00, 0x00);
const QColor DarkGrey(0x80, 0x80, 0x80);
const QColor LightGrey(0xC0, 0xC0, 0xC0);
const QColor White(0xFF, 0xFF, 0xFF);
const QColor Red(0xFF, 0x00, 0x00);
const QColor Maroon(0x80, 0x00, 0x00);
const QColor Yellow(0xFF, 0xFF, 0x00);
const QColor Olive(0x80, 0x80, 0x00);

const QColor Palette16[] = {Black,
                            Maroon,
                            QColor(0x00, 0x80, 0x00),
                            Olive,
                            QColor(0x00, 0x00, 0x80),
                            QColor(0x80, 0x00, 0x80),
                            QColor(0x00, 0x80, 0x80),
                            DarkGrey,
                            LightGrey,
                            Red,
                            QColor(0x00, 0xFF, 0x00),
                            Yellow,
                            QColor(0x00, 0x00, 0xFF),
                            QColor(0xFF, 0x00, 0xFF),
                            QColor(0x00, 0xFF, 0xFF),
                            White};

// Every pixel becomes either transparent or the nearest of the 16 colours.
void KeepToPalette(QImage& image) {
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            if (qAlpha(pixel) < 128) {
                line[x] = 0;
                continue;
            }
            // Un-premultiplied colour of the pixel against each palette entry.
            const QColor colour = QColor::fromRgba(pixel);
            int best = 0;
            int bestDistance = INT_MAX;
            for (int i = 0; i < 16; ++i) {
                const int dr = colour.red() - Palette16[i].red();
                const int dg = colour.green() - Palette16[i].green();
                const int db = colour.blue() - Palette16[i].blue();
                const int distance = dr * dr + dg * dg + db * db;
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = i;
                }
            }
            line[x] = Palette16[best].rgb();
        }
    }
}

struct KeyCap {
    double Left;
    double Top;
    const char* Legend;
    bool Marked;
};

// Two rows of keys on a 32-unit grid, before the slant.
const KeyCap Keys[] = {
    {4.5, 5, "Z", false}, {13.5, 5, "A", true}, {22.5, 5, "B", false}, {9, 17, "R", false}, {18, 17, "O", false},
};
constexpr double KeyWidth = 8;
constexpr double TopHeight = 7;
constexpr double SideHeight = 3;

void DrawKey(QPainter& p, const KeyCap& key, bool legends) {
    const QRectF top(key.Left, key.Top, KeyWidth, TopHeight);
    const QRectF side(key.Left, key.Top + TopHeight, KeyWidth, SideHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(key.Marked ? Maroon : DarkGrey);
    p.drawRect(side);
    p.setBrush(key.Marked ? Red : LightGrey);
    p.drawRect(top);
    // Light falls from the upper left.
    p.setPen(QPen(White, 0.8));
    p.drawLine(QPointF(key.Left + 0.8, key.Top + 0.8), QPointF(key.Left + KeyWidth - 0.8, key.Top + 0.8));
    p.drawLine(QPointF(key.Left + 0.8, key.Top + 0.8), QPointF(key.Left + 0.8, key.Top + TopHeight - 0.8));
    p.setPen(QPen(Black, 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(key.Left, key.Top, KeyWidth, TopHeight + SideHeight));
    if (legends) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(6);
        font.setBold(true);
        p.setFont(font);
        p.setPen(key.Marked ? White : Black);
        p.drawText(top, Qt::AlignCenter, QString::fromLatin1(key.Legend));
    }
}

QImage DrawProgramIcon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The 32-pixel picture keeps to pure palette colours, so it stays crisp without smoothing.
    const bool smooth = size != 32;
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.setRenderHint(QPainter::TextAntialiasing, smooth);
    p.scale(size / 32.0, size / 32.0);
    // Seen at a slant: the front row leans to the left under the back row.
    p.shear(-0.35, 0);
    p.translate(2, 0);
    for (const KeyCap& key : Keys) DrawKey(p, key, size >= 48);
    p.end();
    if (!smooth) KeepToPalette(image);
    return image;
}

QImage DrawOpenFolder(bool enabled) {
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The back of the folder with its tab, and the opened front flap in front of it.
    const QPolygon back(
        {QPoint(1, 3), QPoint(5, 3), QPoint(6, 4), QPoint(12, 4), QPoint(12, 7), QPoint(4, 7), QPoint(1, 13)});
    const QPolygon front({QPoint(1, 13), QPoint(4, 7), QPoint(15, 7), QPoint(12, 13)});
    if (enabled) {
        p.setPen(Black);
        p.setBrush(Olive);
        p.drawPolygon(back);
        p.setBrush(Yellow);
        p.drawPolygon(front);
        p.setPen(White);
        p.drawLine(5, 8, 13, 8);
    } else {
        // Engraved outline: white below and right, grey above.
        p.setBrush(Qt::NoBrush);
        p.setPen(White);
        p.drawPolygon(back.translated(1, 1));
        p.drawPolygon(front.translated(1, 1));
        p.setPen(DarkGrey);
        p.drawPolygon(back);
        p.drawPolygon(front);
    }
    return image;
}

}  // namespace

QImage ProgramIconImage(int size) {
    // Each size is drawn once: the main window, its tray icon and the About window all show it
    // at the start. (Images, unlike pixmaps, may outlive the application object.)
    static std::map<int, QImage> drawn;
    if (size <= 0) size = 32;
    auto [it, fresh] = drawn.try_emplace(size);
    if (fresh) it->second = DrawProgramIcon(size);
    return it->second;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 128}) icon.addPixmap(QPixmap::fromImage(ProgramIconImage(size)));
    return icon;
}

QImage OpenFolderImage(bool enabled) { return DrawOpenFolder(enabled); }

QIcon OpenFolderIcon() {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(OpenFolderImage(true)), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(OpenFolderImage(false)), QIcon::Disabled);
    return icon;
}
