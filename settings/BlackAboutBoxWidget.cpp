/*
 * Builds a fixed-size black dialog whose OK label works as a button, and leaves the contents of
 * Panel1 to derived classes. Mouse events on the label arrive through the event filter, releases
 * on the box itself through mouseReleaseEvent. Both paths set pressed_ and then call paintOKPanel,
 * which takes the label's colours from that flag alone.
 */
#include "settings/BlackAboutBoxWidget.h"
#include "platform/WindowPlacementGui.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace kivo {
namespace {
constexpr int kMargin = 10;
const QSize kOKPanelSize(81, 25);
} // namespace

// Multiplying before dividing truncates only once: a 350 x 273 frame on a 1920 x 1080 screen goes
// to (1570 * 4 / 7, 807 * 3 / 7) = (897, 345).
QPoint BlackAboutBoxWidget::Placement(const QSize &screen, const QSize &window) {
    // C++ integer division truncates toward zero, as the placement needs
    // when the box is larger than the screen.
    return {(screen.width() - window.width()) * 4 / 7, (screen.height() - window.height()) * 3 / 7};
}

BlackAboutBoxWidget::BlackAboutBoxWidget(const QString &title, const QSize &panelSize, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(title);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    setAutoFillBackground(true);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(kMargin, kMargin, panelSize.width(), panelSize.height());

    OKPnl = new QLabel(QStringLiteral("OK"), this);
    OKPnl->setObjectName(QStringLiteral("OKPnl"));
    OKPnl->setAlignment(Qt::AlignCenter);
    OKPnl->setFrameShape(QFrame::Box);
    OKPnl->setLineWidth(1);
    OKPnl->setAutoFillBackground(true);
    QFont bold = OKPnl->font();
    bold.setPixelSize(13);
    bold.setBold(true);
    OKPnl->setFont(bold);
    const int width = panelSize.width() + 2 * kMargin;
    OKPnl->setGeometry((width - kOKPanelSize.width()) / 2, kMargin + panelSize.height() + kMargin, kOKPanelSize.width(),
                       kOKPanelSize.height());
    OKPnl->installEventFilter(this);
    paintOKPanel();

    // QRect::bottom() is top + height - 1, hence the + 1. With a 198-pixel panel the label covers
    // rows 218 to 242 and the box is 253 high.
    setFixedSize(width, OKPnl->geometry().bottom() + 1 + kMargin);
}

// The white comes from the dialog's palette, which Qt hands down to child widgets. The caller
// still has to put the label into a layout.
QLabel *BlackAboutBoxWidget::whiteLine(const QString &name, const QString &text, int pixelSize, bool bold) {
    auto *label = new QLabel(text, Panel1);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    label->setFont(f);
    return label;
}

void BlackAboutBoxWidget::paintOKPanel() {
    QPalette pal = OKPnl->palette();
    pal.setColor(QPalette::Window, pressed_ ? Qt::white : Qt::black);
    pal.setColor(QPalette::WindowText, pressed_ ? Qt::black : Qt::white);
    OKPnl->setPalette(pal);
}

void BlackAboutBoxWidget::FormActivate() {
    pressed_ = false;
    paintOKPanel();
}

void BlackAboutBoxWidget::OKPnlMouseDown() {
    pressed_ = true;
    paintOKPanel();
}

void BlackAboutBoxWidget::OKPnlMouseUp(const QPoint &posInPanel) {
    pressed_ = false;
    paintOKPanel();
    // Qt sends the release to the label that took the press even when the pointer has left it, so
    // the position decides.
    if (OKPnl->rect().contains(posInPanel))
        accept();
}

void BlackAboutBoxWidget::FormMouseUp() {
    pressed_ = false;
    paintOKPanel();
}

bool BlackAboutBoxWidget::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

bool BlackAboutBoxWidget::eventFilter(QObject *watched, QEvent *e) {
    if (watched == OKPnl) {
        // Qt sends a double-click event in place of the second press of a quick pair; without it
        // that press would not invert the label.
        if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
            OKPnlMouseDown();
            return true;
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            OKPnlMouseUp(static_cast<QMouseEvent *>(e)->position().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void BlackAboutBoxWidget::keyPressEvent(QKeyEvent *e) {
    // OKPnl is a label, so QDialog has no default button to press on Enter. Other keys go on to
    // QDialog, where Escape rejects the box.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void BlackAboutBoxWidget::mouseReleaseEvent(QMouseEvent *e) {
    FormMouseUp();
    QDialog::mouseReleaseEvent(e);
}

void BlackAboutBoxWidget::showEvent(QShowEvent *e) {
    // This cannot move to the constructor: a virtual call there would reach the empty base
    // version, not the derived class's.
    if (!picturesLoaded_) {
        picturesLoaded_ = true;
        loadPictures();
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        moveFrameTo(this, Placement(screen->geometry().size(), outerSize(this)));
    QDialog::showEvent(e);
}

} // namespace kivo
