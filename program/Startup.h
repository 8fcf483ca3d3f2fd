#pragma once
// Start-up: the mode letter and the facts of the installation, taken once
// before any window exists.
#include "catalogue/Kivo_List.h"

#include <QByteArray>
#include <QList>

namespace kivo {

// The second character of the first argument, upper-cased (ASCII only), or a
// blank when there is none. args holds the arguments after the program name.
char modeLetter(const QList<QByteArray> &args);

// Fills the start-up state for the given arguments and Windows directory:
// the mode letter, the operating-system version, DataDir and the three
// installation facts. AllWindowsCreated stays false. First completes the
// in-place saves that a kill interrupted (platform/InPlaceJournal.h).
StartupState discoverStartup(const QList<QByteArray> &args, const QByteArray &systemRootDir);

// Configuration mode on an installation (its data directory exists)
// remembers its Windows directory for the next start without
// KIVO_SYSTEMROOT: the screensaver's from the desktop among them.
void rememberInstallation(const StartupState &start);

} // namespace kivo
