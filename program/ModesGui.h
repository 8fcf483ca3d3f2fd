#pragma once
#include <QByteArray>
#include <QList>

namespace kivo {

class TForm2;

// Creates every window of configuration mode in its fixed order, none shown,
// and sets AllWindowsCreated. Returns the main window; the windows are owned
// by no one and live until the program ends (a test deletes them).
TForm2 *createConfigurationWindows();

// The same in two steps, as the program starts: the main window alone, which
// loads the settings and the languages; then the other windows, in their
// fixed order, once the main window's first frame has been painted, or
// before anything that the user does reaches any window, whichever comes
// first. A main window activated before then is activated again once they
// exist, so that it places them.
TForm2 *createMainWindow();
void createOtherWindows();
void createOtherWindowsAfterFirstFrame(TForm2 *main);

// Creates the windows of the mode in kivo().start, in their fixed order, and
// runs the event loop until the mode's main window closes. Any other mode
// letter creates nothing. Returns the program's exit code.
int runMode(const QList<QByteArray> &args);

} // namespace kivo
