#pragma once
// The modes of the screensaver: full screen on every screen, inside a
// window of another program (a preview, xscreensaver's window, the root
// window), Kivo_Vovo's configuration, or a window of its own.
#include "screensaver/SaverArgs.h"
#include "screensaver/SaverInput.h"

#include <QString>

namespace kivo::saver {

// Runs the mode until it ends and returns the exit code. A QApplication
// exists. input is what loadSaverInput read.
int runSaverMode(const SaverArgs &args, const SaverInput &input);

// Kivo_Vovo's path: beside this program when it is there, else on the PATH;
// empty when there is none.
QString configurationProgram();

// Starts Kivo_Vovo /c and waits for its end; 1 when it cannot be started.
int runConfiguration();

} // namespace kivo::saver
