// kivo_make_artwork <dir>
//
// Draws the program's fixed pictures and writes them as PNG files into dir,
// for the build to link into the program as resources and to install the
// icons. The application icon's pictures are written a second time as C++
// arrays of their pixels, exactly as the PNG files decode, into
// dir/icon-pixels.inc: the program sets its window icon from them at every
// start without decoding a PNG. Runs at build time on the offscreen platform.
#include "tools/artwork/ArtworkDrawing.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The pictures as a C++ source: one array of 32-bit pixels per size (rows
// top to bottom, no padding, each pixel the QRgb value of the decoded
// picture), their image format, and a table in the order of kIconSizes.
QByteArray iconPixelsSource(const QList<QImage> &pictures) {
    QByteArray out;
    out += "// Written by kivo_make_artwork: the application icon's pictures as their\n"
           "// PNG files decode. Not to be edited.\n"
           "namespace kivo::artwork::iconpixels {\n\n";
    out += "inline constexpr int kFormat = " + QByteArray::number(int(pictures.first().format())) + ";\n\n";
    for (const QImage &picture : pictures) {
        out += "alignas(16) inline constexpr unsigned int kPixels" + QByteArray::number(picture.width()) + "[] = {";
        int n = 0;
        for (int y = 0; y < picture.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
            for (int x = 0; x < picture.width(); ++x, ++n)
                out += QByteArray(n % 8 ? " " : "\n    ") + "0x" + QByteArray::number(line[x], 16) + "u,";
        }
        out += "\n};\n\n";
    }
    out += "struct Picture {\n    int size;\n    const unsigned int *pixels;\n};\n\n"
           "inline constexpr Picture kPictures[] = {\n";
    for (const QImage &picture : pictures) {
        const QByteArray size = QByteArray::number(picture.width());
        out += "    {" + size + ", kPixels" + size + "},\n";
    }
    out += "};\n\n} // namespace kivo::artwork::iconpixels\n";
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kivo_make_artwork <dir>\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "kivo_make_artwork: cannot make %s\n", argv[1]);
        return 1;
    }
    using namespace kivo::artwork;
    const std::pair<const char *, std::function<QImage()>> pictures[] = {
        {kMainWindowFile, drawMainWindowPicture},
        {kSponsorFile, drawSponsorLogo},
        {kMakerFile, drawMakerLogo},
        {kToolkitFile, drawToolkitLogo},
        {kLocomotiveFile, drawSmallLocomotive},
        {kPreviewFile, drawPreviewPicture},
    };
    for (const auto &[file, draw] : pictures) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(file);
        if (!draw().save(path)) { // the format from the file name
            std::fprintf(stderr, "kivo_make_artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    QList<QImage> icons;
    for (int size : kIconSizes) {
        const QString path = dir + QStringLiteral("/icon-%1.png").arg(size);
        if (!drawApplicationIcon(size).save(path)) {
            std::fprintf(stderr, "kivo_make_artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
        // Read back as a program reading the file sees it.
        const QImage decoded(path);
        if (decoded.depth() != 32 || decoded.size() != QSize(size, size) ||
            (!icons.isEmpty() && decoded.format() != icons.first().format())) {
            std::fprintf(stderr, "kivo_make_artwork: %s does not decode to %dx%d 32-bit pixels of one format\n",
                         qPrintable(path), size, size);
            return 1;
        }
        icons << decoded;
    }
    QFile source(dir + QStringLiteral("/icon-pixels.inc"));
    if (!source.open(QIODevice::WriteOnly | QIODevice::Truncate) || source.write(iconPixelsSource(icons)) < 0 ||
        !source.flush()) {
        std::fprintf(stderr, "kivo_make_artwork: cannot write %s\n", qPrintable(source.fileName()));
        return 1;
    }
    return 0;
}
