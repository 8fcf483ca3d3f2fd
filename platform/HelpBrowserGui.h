#pragma once
// The window that shows the program's own guide: one window for the run,
// opened again at each topic asked for, with the page's title as caption.
#include <QUrl>

class QTextBrowser;
class QWidget;

namespace kivo {

// Shows the page at url (its fragment names the topic) and brings the
// window to the front.
void showGuideWindow(const QUrl &url);

// The window and its browser, or null before the first showing.
QWidget *guideWindow();
QTextBrowser *guideBrowser();

} // namespace kivo
