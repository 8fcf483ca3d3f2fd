// kivo_make_artwork <dir>
//
// Draws the program's fixed pictures and writes them as PNG files into dir,
// for the build to link into the program as resources. Runs at build time
// on the offscreen platform.
#include "tools/artwork/ArtworkDrawing.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <functional>
#include <utility>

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
    for (int size : kIconSizes) {
        const QString path = dir + QStringLiteral("/icon-%1.png").arg(size);
        if (!drawApplicationIcon(size).save(path)) {
            std::fprintf(stderr, "kivo_make_artwork: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
