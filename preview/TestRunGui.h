#pragma once
// "Test run": the composition as it stands in the editor, saved or not,
// played by the screensaver's scene in a window of its own, again and again.
// The editor and the preview window ask for it here; the window itself is
// the screensaver's (kivo_saver_gui), which the program registers at its
// start, so that this library does not depend on the screensaver's.
#include "settings/Settings.h"

#include <QByteArray>
#include <QList>

#include <functional>

class QWidget;

namespace kivo {

// One train as a train file of its directory would say it.
struct TestRunTrain {
    QByteArray Name; // the train's name, for the window's caption; may be empty
    QList<QByteArray> Wagons;
    bool OKVoor = false;
    bool OKMidden = false;
    bool OKAchter = false;
    bool ToLeft = false;
    bool ToRight = false;
    int Speed = -1; // km/h; -1: the track's own speed
    // Catenary, Fast and the seasons as the main window shows them.
    ScreensaverOptions Options;
};

using TestRunOpener = std::function<void(QWidget *parent, const TestRunTrain &train)>;

// The opener in force (none: the command is not offered).
void setTestRunOpener(TestRunOpener opener);
bool testRunAvailable();
// Opens the test run's window beside parent.
void openTestRun(QWidget *parent, const TestRunTrain &train);

} // namespace kivo
