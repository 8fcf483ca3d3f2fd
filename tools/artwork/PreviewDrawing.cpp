#include "tools/artwork/ArtworkDrawing.h"

#include <QPainter>
#include <QPolygon>
#include <QVector>

namespace kivo::artwork {
namespace {

enum Ink : int {
    Clear,
    Black,
    Maroon,
    Green,
    Olive,
    Navy,
    Teal,
    Gray,
    Silver,
    Red,
    Lime,
    Yellow,
    Blue,
    Fuchsia,
    Aqua,
    White
};

const QVector<QRgb> &palette16() {
    static const QVector<QRgb> table = {
        qRgba(0, 0, 0, 0),   qRgb(0, 0, 0),     qRgb(128, 0, 0),   qRgb(0, 128, 0),
        qRgb(128, 128, 0),   qRgb(0, 0, 128),   qRgb(0, 128, 128), qRgb(128, 128, 128),
        qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return table;
}

} // namespace

QImage drawPreviewPicture() {
    constexpr int kSize = 66;
    // Drawn into an index buffer first: QPainter cannot paint on an indexed
    // image, and drawing without antialiasing keeps every pixel one of the
    // 16 inks.
    QImage canvas(kSize, kSize, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        auto fill = [&](int x, int y, int w, int h, Ink ink) {
            p.fillRect(x, y, w, h, QColor::fromRgba(palette16()[ink]));
        };
        auto line = [&](int x1, int y1, int x2, int y2, Ink ink) {
            p.setPen(QColor::fromRgba(palette16()[ink]));
            p.drawLine(x1, y1, x2, y2);
            p.setPen(Qt::NoPen);
        };

        // Pantograph on the roof.
        line(22, 1, 44, 1, Black);
        line(26, 2, 33, 7, Black);
        line(40, 2, 33, 7, Black);
        fill(30, 7, 7, 2, Gray);
        // Roof, rounded at its corners.
        fill(14, 9, 38, 2, Silver);
        fill(11, 11, 44, 1, Silver);
        // Body.
        fill(10, 12, 46, 39, Yellow);
        line(10, 12, 10, 50, Olive);
        line(55, 12, 55, 50, Olive);
        // Destination sign.
        fill(23, 13, 20, 4, Black);
        fill(26, 14, 14, 2, Aqua);
        // Windscreen in two panes.
        fill(14, 18, 38, 13, Silver);
        fill(15, 19, 17, 11, Navy);
        fill(34, 19, 17, 11, Navy);
        line(16, 20, 20, 20, Blue);
        line(35, 20, 39, 20, Blue);
        // Headlights and tail lamps.
        fill(14, 33, 6, 4, White);
        fill(46, 33, 6, 4, White);
        fill(21, 34, 2, 2, Red);
        fill(43, 34, 2, 2, Red);
        // Red band with a small emblem.
        fill(10, 39, 46, 6, Red);
        fill(11, 45, 44, 1, Maroon);
        fill(30, 40, 6, 4, White);
        fill(31, 41, 4, 2, Blue);
        // Buffer beam, buffers and coupler.
        fill(8, 51, 50, 4, Gray);
        fill(8, 55, 7, 3, Black);
        fill(51, 55, 7, 3, Black);
        fill(30, 53, 6, 6, Black);
        fill(31, 55, 4, 2, Silver);
        // Wheels and the rails beneath them.
        fill(17, 55, 8, 6, Black);
        fill(41, 55, 8, 6, Black);
        fill(0, 61, kSize, 2, Silver);
        fill(0, 63, kSize, 1, Gray);
        for (int x = 3; x < kSize; x += 8)
            fill(x, 64, 4, 2, Maroon);
        // Green grass tufts beside the track.
        fill(0, 59, 3, 2, Green);
        fill(63, 59, 3, 2, Green);
        fill(1, 58, 1, 1, Lime);
        fill(64, 58, 1, 1, Lime);
        // A touch of colour on the emblem's edge.
        fill(29, 40, 1, 4, Fuchsia);
        fill(36, 40, 1, 4, Teal);
    }

    QImage picture(kSize, kSize, QImage::Format_Indexed8);
    picture.setColorTable(palette16());
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = canvas.pixel(x, y);
            int index = Clear;
            if (qAlpha(c) != 0)
                index = int(palette16().indexOf(qRgb(qRed(c), qGreen(c), qBlue(c))));
            picture.setPixel(x, y, uint(index < 0 ? Clear : index));
        }
    }
    return picture;
}

} // namespace kivo::artwork
