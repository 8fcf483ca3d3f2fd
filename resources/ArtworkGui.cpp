// The fixed pictures from the resources that the build links into the gui
// library (see tools/artwork). The file lives with the gui library because
// the resources do.
#include "resources/Artwork.h"
#include "resources/PreviewPicture.h"

#include "platform/BmpReader.h"
#include "tools/artwork/ArtworkDrawing.h"

#include <QResource>
#include <QString>

namespace kivo {
namespace {

QImage load(const char *file) {
    QImage picture(QStringLiteral(":/kivo/artwork/") + QLatin1String(file));
    Q_ASSERT(!picture.isNull());
    return picture;
}

// The bitmap straight from the resource's bytes (stored uncompressed) with
// the program's own reader: no image format plugins are looked for.
QImage loadBitmap(const char *file) {
    const QResource r(QStringLiteral(":/kivo/artwork/") + QLatin1String(file));
    Q_ASSERT(r.isValid() && r.compressionAlgorithm() == QResource::NoCompression);
    return BmpReader::read(QByteArray::fromRawData(reinterpret_cast<const char *>(r.data()), qsizetype(r.size())))
        .image;
}

} // namespace

QImage mainWindowPicture() {
    static const QImage picture = loadBitmap("mainwindow.bmp");
    return picture;
}

QImage sponsorLogo() {
    static const QImage picture = load("sponsor.png");
    return picture;
}

QImage makerLogo() {
    static const QImage picture = load("maker.png");
    return picture;
}

QImage toolkitLogo() {
    static const QImage picture = load("toolkit.png");
    return picture;
}

QImage smallLocomotive() {
    static const QImage picture = load("locomotive.png");
    return picture;
}

QImage previewPicture() {
    static const QImage picture = load("preview.png");
    return picture;
}

QIcon applicationIcon() {
    QIcon icon;
    for (int size : artwork::kIconSizes)
        icon.addFile(QStringLiteral(":/kivo/artwork/icon-%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace kivo
