#include "preview/Kivo_Unit12.h"

#include "catalogue/Forms.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "platform/Ansi.h"
#include "platform/HandlerGui.h"
#include "platform/PlatformError.h"
#include "preview/CompositionEditorGui.h"
#include "preview/PreviewStripGui.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

#include <sys/mman.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>

namespace kivo {

namespace {
constexpr QRgb kPureGreen = 0xFF00FF00u;
constexpr int kBand = kStripBaseline;

void paintGreen(QWidget *w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor::fromRgb(kPureGreen));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

bool isCopyPicture(const QObject *o) { return o->objectName().startsWith(QLatin1String("WagonPictC")); }

struct Mapping {
    void *address;
    std::size_t bytes;
};

void unmap(void *info) {
    auto *m = static_cast<Mapping *>(info);
    munmap(m->address, m->bytes);
    delete m;
}

// An opaque 32-bit image of w x h; null when it cannot be had. A long train
// gives tens of megabytes, fresh from the system for each copy: the memory
// is asked for in large pages where the system has them and mapped in one
// step, rather than page by page as the painter first touches it.
QImage newCopyImage(int w, int h) {
    const std::size_t bytes = std::size_t(w) * 4 * std::size_t(h);
    if (bytes < (std::size_t(8) << 20))
        return QImage(w, h, QImage::Format_RGB32);
    void *address = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return QImage();
    madvise(address, bytes, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    madvise(address, bytes, MADV_POPULATE_WRITE);
#endif
    auto *mapping = new Mapping{address, bytes};
    QImage image(static_cast<uchar *>(address), w, h, qsizetype(w) * 4, QImage::Format_RGB32, unmap, mapping);
    if (image.isNull())
        unmap(mapping);
    return image;
}

// The copy is tens of megabytes written once and read by whoever pastes it,
// later: its rows are written past the caches, 16 bytes a store, so that the
// memory is not read in before each line of it is written. Each row starts
// and ends with the pixels before and after the aligned run.
#ifdef __SSE2__
template <class Pixels> void writeRow(QRgb *dst, int n, Pixels pixels) {
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i)
        dst[i] = QRgb(_mm_cvtsi128_si32(pixels(i, 1)));
    for (; i + 4 <= n; i += 4)
        _mm_stream_si128(reinterpret_cast<__m128i *>(dst + i), pixels(i, 4));
    for (; i < n; ++i)
        dst[i] = QRgb(_mm_cvtsi128_si32(pixels(i, 1)));
}

void fillRow(QRgb *dst, int n, QRgb colour) {
    const __m128i c = _mm_set1_epi32(int(colour));
    writeRow(dst, n, [c](int, int) { return c; });
}

// A masked pixel made opaque: a transparent one (pure green in the file) is
// pure green again, every other one keeps its colour.
void maskedRow(QRgb *dst, const QRgb *src, int n) {
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u)), green = _mm_set1_epi32(int(kPureGreen));
    writeRow(dst, n, [&](int i, int count) {
        const __m128i v =
            count == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i)) : _mm_cvtsi32_si128(int(src[i]));
        const __m128i none = _mm_cmpeq_epi32(v, _mm_setzero_si128());
        return _mm_or_si128(_mm_andnot_si128(none, _mm_or_si128(v, alpha)), _mm_and_si128(none, green));
    });
}

// The streamed rows are in memory before anyone reads the copy.
void finishRows() { _mm_sfence(); }
#else
void fillRow(QRgb *dst, int n, QRgb colour) { std::fill_n(dst, n, colour); }
// A masked pixel made opaque: a transparent one (pure green in the file) is
// pure green again, every other one keeps its colour.
void maskedRow(QRgb *__restrict dst, const QRgb *__restrict src, int n) {
    for (int i = 0; i < n; ++i) {
        const QRgb v = src[i];
        const QRgb none = QRgb(0) - QRgb(v == 0);
        dst[i] = ((v | 0xFF000000u) & ~none) | (kPureGreen & none);
    }
}
void finishRows() {}
#endif

// Writes a loaded picture, opaque, into out at x, y, row by row in the
// picture's own format (the reader's 8-bit, 24-bit and 32-bit forms, and the
// masked form whose transparent pixels stand for pure green).
void copyPicture(QImage &out, const QImage &picture, int x, int y) {
    const int w = picture.width(), h = picture.height();
    if (picture.format() == QImage::Format_ARGB32_Premultiplied) {
        // Masked pixels are either fully transparent (pure green in the
        // file) or opaque.
        const uchar *srcBits = picture.constBits();
        uchar *dstBits = out.bits();
        const qsizetype srcLine = picture.bytesPerLine(), dstLine = out.bytesPerLine();
        for (int row = 0; row < h; ++row)
            maskedRow(reinterpret_cast<QRgb *>(dstBits + (y + row) * dstLine) + x,
                      reinterpret_cast<const QRgb *>(srcBits + row * srcLine), w);
        return;
    }
    if (picture.format() == QImage::Format_Indexed8) {
        QRgb table[256];
        std::fill(std::begin(table), std::end(table), 0xFF000000u);
        const QList<QRgb> colours = picture.colorTable();
        for (qsizetype i = 0; i < colours.size() && i < 256; ++i)
            table[i] = colours[i] | 0xFF000000u;
        for (int row = 0; row < h; ++row) {
            const uchar *src = picture.constScanLine(row);
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y + row)) + x;
            for (int i = 0; i < w; ++i)
                dst[i] = table[src[i]];
        }
        return;
    }
    if (picture.format() == QImage::Format_BGR888) {
        for (int row = 0; row < h; ++row) {
            const uchar *src = picture.constScanLine(row);
            auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y + row)) + x;
            for (int i = 0; i < w; ++i, src += 3)
                dst[i] = 0xFF000000u | QRgb(src[2]) << 16 | QRgb(src[1]) << 8 | src[0];
        }
        return;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < h; ++row) {
        const auto *src = reinterpret_cast<const QRgb *>(rgb.constScanLine(row));
        auto *dst = reinterpret_cast<QRgb *>(out.scanLine(y + row)) + x;
        for (int i = 0; i < w; ++i)
            dst[i] = src[i] | 0xFF000000u;
    }
}
} // namespace

// Far above any train (120 wagons of 600 x 95 take 27 MB) and below what a
// painter can address.
std::int64_t TForm12::maxCopyBytes = std::int64_t(1) << 31;

TForm12::TForm12(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName("Form12");
    forms().Form12 = this;
    paintGreen(this);
    resize(1080, 137);
    PictScrlBx = new ScrollBoxWidget(this);
    PictScrlBx->setObjectName("PictScrlBx");
    PictScrlBx->setBackgroundColour(QColor::fromRgb(kPureGreen));
    PictScrlBx->setGeometry(0, 0, 1080, 137);
    PictPanel3 = new QFrame(PictScrlBx->canvas());
    PictPanel3->setObjectName("PictPanel3");
    PictPanel3->setFrameStyle(QFrame::NoFrame);
    paintGreen(PictPanel3);
    PictPanel3->setGeometry(0, 0, 185, kBand);
    // Creation: 95 high, just below the visible screen.
    resize(width(), kBand);
    const QScreen *s = QGuiApplication::primaryScreen();
    move(0, s ? s->geometry().height() : 768);
}

TForm12::~TForm12() {
    if (forms().Form12 == this)
        forms().Form12 = nullptr;
}

void TForm12::BuildCopyStrip() {
    CompositionEditor *ed = compositionEditor();
    if (!ed)
        return;
    QListWidget *composition = ed->compositionList();
    const ExactItemIndex available = keptItemIndex(ed->availableList());
    std::int64_t x = 0;
    int h = kBand;
    contributing_ = 0;
    for (int i = 0; i < composition->count(); ++i) {
        auto *image = new WagonImageWidget(PictPanel3);
        image->setObjectName(QString::fromLatin1(stripPictureName("WagonPictC", i + 1)));
        image->setAutoSize(true);
        // Never drawn on the screen: the copy takes the loaded picture itself.
        image->setLazyConversion(true);
        image->move(int(x), 0);
        WagonInfo info;
        if (loadCompositionPicture(image, available.find(toAnsi(composition->item(i)->text())), info)) {
            x += image->width();
            image->move(image->x(), kBand - image->height());
            h = std::max(h, image->height());
            PictPanel3->resize(int(x), PictPanel3->height());
            if (image->width() > 0)
                ++contributing_;
        }
    }
    // The panel is as high as this copy needs, also after a taller one.
    copyHeight_ = h;
    PictPanel3->resize(PictPanel3->width(), h);
    if (h > kBand) {
        for (QObject *o : PictPanel3->children())
            if (o->isWidgetType() && isCopyPicture(o)) {
                auto *w = static_cast<QWidget *>(o);
                w->move(w->x(), w->y() + h - kBand);
            }
    }
    resize(PictPanel3->width(), h);
}

QImage TForm12::RenderCopyStrip() const {
    if (contributing_ == 0)
        return QImage();
    const int w = PictPanel3->width(), h = copyHeight_;
    QImage out;
    if (std::int64_t(w) * h * 4 <= maxCopyBytes)
        out = newCopyImage(w, h);
    if (out.isNull())
        throw PlatformError(QStringLiteral("Out of system resources"));
    // The pictures stand side by side from 0 on the bottom edge and together
    // take the whole width: each column is the picture's below its top and
    // pure green above it.
    QPainter painter;
    for (const QObject *o : PictPanel3->children()) {
        if (!o->isWidgetType() || !isCopyPicture(o))
            continue;
        const auto *image = static_cast<const WagonImageWidget *>(o);
        if (!image->shown() || image->width() <= 0)
            continue;
        const QRect r(image->x(), image->y(), image->width(), image->height());
        for (int row = 0; row < r.top(); ++row)
            fillRow(reinterpret_cast<QRgb *>(out.scanLine(row)) + r.left(), r.width(), kPureGreen);
        // The picture's pure green pixels would let the pure green background
        // show: the loaded picture itself gives the same pixels.
        const QImage &loaded = image->loadedPicture();
        const bool masked = loaded.format() == QImage::Format_ARGB32_Premultiplied;
        if (!loaded.isNull() && (masked || !loaded.hasAlphaChannel()) && loaded.size() == r.size()) {
            copyPicture(out, loaded, r.left(), r.top());
        } else {
            for (int row = r.top(); row < h; ++row)
                fillRow(reinterpret_cast<QRgb *>(out.scanLine(row)) + r.left(), r.width(), kPureGreen);
            finishRows();
            if (!painter.isActive())
                painter.begin(&out);
            painter.drawPixmap(r.topLeft(), image->pixmap());
        }
    }
    finishRows();
    return out;
}

void TForm12::FreeCopyStrip() {
    const QObjectList children = PictPanel3->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->isWidgetType() && isCopyPicture(*it))
            delete *it;
    contributing_ = 0;
}

void TForm12::CopyComposition() {
    struct Free {
        TForm12 *form;
        ~Free() { form->FreeCopyStrip(); }
    } freeAtEnd{this};
    BuildCopyStrip();
    const QImage picture = RenderCopyStrip();
    if (picture.isNull())
        return;
    QGuiApplication::clipboard()->setImage(picture);
}

} // namespace kivo
