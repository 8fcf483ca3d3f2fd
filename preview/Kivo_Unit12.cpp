#include "preview/Kivo_Unit12.h"

#include "catalogue/Forms.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/TextHelpers.h"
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

#include <algorithm>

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
    const QList<QByteArray> available = listItems(ed->availableList());
    std::int64_t x = 0;
    int h = kBand;
    contributing_ = 0;
    for (int i = 0; i < composition->count(); ++i) {
        auto *image = new WagonImageWidget(PictPanel3);
        image->setObjectName(QString::fromLatin1(stripPictureName("WagonPictC", i + 1)));
        image->setAutoSize(true);
        image->move(int(x), 0);
        WagonInfo info;
        if (loadCompositionPicture(image, FindExactItem(available, toAnsi(composition->item(i)->text())), info)) {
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
        out = QImage(w, h, QImage::Format_RGB32);
    if (out.isNull())
        throw PlatformError(QStringLiteral("Out of system resources"));
    out.fill(kPureGreen);
    QPainter painter(&out);
    for (const QObject *o : PictPanel3->children()) {
        if (!o->isWidgetType() || !isCopyPicture(o))
            continue;
        const auto *image = static_cast<const WagonImageWidget *>(o);
        if (image->shown() && !image->pixmap().isNull())
            painter.drawPixmap(image->pos(), image->pixmap());
    }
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
