#pragma once
// Whether the window system can be reached before the application object is
// made: without a display Qt ends the program with an abort and its plugin
// message, where a program should say what is missing and end with a code.
#include <QString>

namespace kivo {

// Empty when the platform that Qt will start on (from "-platform" in argv,
// else QT_QPA_PLATFORM, else the desktop's default) can be reached, or cannot
// be judged beforehand (offscreen, vnc, ...). Otherwise one line that says
// what is missing, without a line break.
QString displayProblem(int argc, char **argv);

} // namespace kivo
