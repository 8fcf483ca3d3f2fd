// The fixed pictures from the resources that the build links into the gui
// library (see tools/artwork). The file lives with the gui library because
// the resources do.
#include "resources/Artwork.h"
#include "resources/PreviewPicture.h"

#include "platform/BmpReader.h"
#include "tools/artwork/ArtworkDrawing.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QResource>
#include <QString>
#include <QStyle>
#include <QStyleOption>

#include <array>
#include <memory>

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

// The application icon's pictures, each decoded from its resource only when a
// size is first asked for: a platform that wants one size of the window icon
// (or none, as the offscreen one) does not pay for decoding all of them at
// start. The decoded pictures are shared by every copy of the icon.
class ApplicationIconEngine final : public QIconEngine {
  public:
    static constexpr int kCount = int(std::size(artwork::kIconSizes));
    struct Pictures {
        std::array<QPixmap, kCount> normal;
    };

    ApplicationIconEngine() : pictures_(std::make_shared<Pictures>()) {}

    QIconEngine *clone() const override { return new ApplicationIconEngine(*this); }
    QString key() const override { return QStringLiteral("KivoApplicationIcon"); }
    bool isNull() override { return false; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : artwork::kIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        const int side = artwork::kIconSizes[bestFor(size)];
        const QSize actual(side, side);
        return actual.width() > size.width() || actual.height() > size.height()
                   ? actual.scaled(size, Qt::KeepAspectRatio)
                   : actual;
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pm = picture(bestFor(size));
        const QSize actual = pm.size().scaled(size, Qt::KeepAspectRatio);
        if (pm.size().width() > size.width() || pm.size().height() > size.height())
            pm = pm.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal && qobject_cast<QApplication *>(QCoreApplication::instance())) {
            QStyleOption opt;
            opt.palette = QApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            if (!generated.isNull())
                pm = generated;
        }
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        painter->drawPixmap(rect, pm);
    }

  private:
    // The smallest picture at least as large as the size asked for, else the
    // largest one.
    static int bestFor(const QSize &size) {
        const int want = qMax(size.width(), size.height());
        for (int i = 0; i < kCount; ++i)
            if (artwork::kIconSizes[i] >= want)
                return i;
        return kCount - 1;
    }

    QPixmap picture(int i) {
        QPixmap &pm = pictures_->normal[size_t(i)];
        if (pm.isNull())
            pm = QPixmap::fromImage(load(qPrintable(QStringLiteral("icon-%1.png").arg(artwork::kIconSizes[i]))));
        return pm;
    }

    std::shared_ptr<Pictures> pictures_;
};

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

QIcon applicationIcon() { return QIcon(new ApplicationIconEngine); }

} // namespace kivo
