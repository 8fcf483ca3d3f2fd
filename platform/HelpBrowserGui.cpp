/*
 * Keeps at most one guide window, built on demand. A request builds it if there is none, loads the
 * page unless it is already the browser's source, scrolls to the topic and raises the window.
 */
#include "platform/HelpBrowserGui.h"

#include "platform/WindowPlacementGui.h"

#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWidget>

namespace kivo {
namespace {

// Closing deletes the window and its child browser; both pointers then turn null by themselves, so
// the next request builds a new pair.
QPointer<QWidget> gWindow;
QPointer<QTextBrowser> gBrowser;

void create() {
    gWindow = new QWidget(nullptr, Qt::Window);
    gWindow->setObjectName(QStringLiteral("HelpWindow"));
    gWindow->setAttribute(Qt::WA_DeleteOnClose);
    gBrowser = new QTextBrowser(gWindow);
    gBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links within the guide stay here; others go to the desktop's browser.
    gBrowser->setOpenExternalLinks(true);
    auto *layout = new QVBoxLayout(gWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(gBrowser);
    QObject::connect(gBrowser.data(), &QTextBrowser::sourceChanged, gWindow.data(),
                     [] { gWindow->setWindowTitle(gBrowser->documentTitle()); });
    // At most 640 by 600, less on a small screen: an area 600 wide and 480 high gives 560 by 420.
    const QRect area = availableArea(nullptr);
    gWindow->resize(std::min(640, area.width() - 40), std::min(600, area.height() - 60));
    const QSize outer = outerSize(gWindow);
    moveFrameTo(gWindow, QPoint(area.left() + (area.width() - outer.width()) / 2,
                                area.top() + (area.height() - outer.height()) / 2));
    keepPlacedWithFrame(gWindow);
}

} // namespace

void showGuideWindow(const QUrl &url) {
    if (!gWindow)
        create();
    // The page is compared without its fragment, so another topic on the loaded page only scrolls.
    QUrl page = url;
    page.setFragment(QString());
    if (gBrowser->source() != page)
        gBrowser->setSource(page);
    if (!url.fragment().isEmpty())
        gBrowser->scrollToAnchor(url.fragment());
    gWindow->show();
    gWindow->raise();
    gWindow->activateWindow();
}

QWidget *guideWindow() { return gWindow; }
QTextBrowser *guideBrowser() { return gBrowser; }

} // namespace kivo
