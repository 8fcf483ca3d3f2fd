// The empty yardstick of the start-up benchmark: a minimal Qt Widgets program
// that shows an empty window of the main window's size and ends at its first
// complete frame.
#include "platform/FirstFrameGui.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.resize(498, 322);
    kivo::QuitAtFirstFrame::installIfAsked(&w);
    w.show();
    return app.exec();
}
