#include "program/Kivo_Unit9.h"

#include "catalogue/Forms.h"
#include "platform/X11Gui.h"
#include "resources/PreviewPicture.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QWindow>

#include <cstdlib>

namespace kivo {
namespace {

// The desktop's colour behind the picture. Linux desktops have no such
// system colour; this is the classic one.
const QColor kDesktopColour(58, 110, 165);

constexpr int kClientWidth = 152;
constexpr int kClientHeight = 112;

} // namespace

PreviewImage::PreviewImage(QWidget *parent) : QWidget(parent) {}

void PreviewImage::setPicture(const QImage &picture) {
    picture_ = picture;
    update();
}

void PreviewImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.drawImage((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, picture_);
}

std::int64_t previewHandle(const QList<QByteArray> &args) {
    if (args.size() < 2)
        return -1;
    const QByteArray text = args.at(1).trimmed();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok, 10);
    if (!ok || text.startsWith('+') || value == 0 || value > 0xFFFFFFFFull)
        return -1;
    return std::int64_t(value);
}

TForm9::TForm9(const QList<QByteArray> &args, QWidget *parent) : QWidget(parent, Qt::Tool) {
    forms().Form9 = this;
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Form9"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kDesktopColour);
    setPalette(pal);
    setAutoFillBackground(true);
    resize(kClientWidth, kClientHeight);

    Image1 = new PreviewImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPicture(previewPicture());
    Image1->setGeometry(0, 0, kClientWidth, kClientHeight);

    PreviewHandle = previewHandle(args);
    if (PreviewHandle != -1)
        embedInto(std::uint32_t(PreviewHandle));
}

TForm9::~TForm9() {
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (forms().Form9 == this)
        forms().Form9 = nullptr;
}

void TForm9::embedInto(std::uint32_t host) {
#ifdef KIVO_HAVE_XCB
    xcb_connection_t *c = x11Connection();
    if (!c)
        return; // no foreign windows here: the small window of its own
    // The host must exist; a preview without its host has nothing to show in.
    xcb_get_window_attributes_reply_t *attrs =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, host), nullptr);
    if (!attrs) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Structure events of the host tell when it goes away; the events this
    // connection already takes from it are kept.
    const uint32_t mask = attrs->your_event_mask | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    std::free(attrs);
    xcb_change_window_attributes(c, host, XCB_CW_EVENT_MASK, &mask);
    QCoreApplication::instance()->installNativeEventFilter(this);

    setWindowFlags(Qt::Widget | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NativeWindow);
    winId();
    windowHandle()->setParent(QWindow::fromWinId(WId(host)));
    becomeChildWindow();
    xcb_flush(c);
#else
    (void)host;
#endif
}

void TForm9::becomeChildWindow() {
    // Set before the native window is made when embedding; changing the
    // flags of a native child again would make its window anew.
    if (!(windowFlags() & Qt::FramelessWindowHint))
        setWindowFlag(Qt::FramelessWindowHint);
    setGeometry(0, 0, kClientWidth, kClientHeight);
    setEnabled(false);
    Embedded = true;
}

bool TForm9::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
#ifdef KIVO_HAVE_XCB
    if (!Embedded || eventType != "xcb_generic_event_t")
        return false;
    const auto *ev = static_cast<const xcb_generic_event_t *>(message);
    if ((ev->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
        return false;
    const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
    if (destroyed->window == std::uint32_t(PreviewHandle) || destroyed->window == std::uint32_t(winId()))
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
#else
    (void)eventType;
    (void)message;
#endif
    return false;
}

void TForm9::closeEvent(QCloseEvent *e) {
    e->accept();
    // A child window does not count for "last window closed", and a preview
    // whose host is gone closes before anyone sees it: the run ends here.
    QCoreApplication::quit();
}

} // namespace kivo
