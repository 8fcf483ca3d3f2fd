#pragma once
#include <QByteArray>
#include <QList>

namespace kivo {

// Creates the windows of the mode in kivo().start, in their fixed order, and
// runs the event loop until the mode's main window closes. Any other mode
// letter creates nothing. Returns the program's exit code.
int runMode(const QList<QByteArray> &args);

} // namespace kivo
