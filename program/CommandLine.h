#pragma once
// The program's own options, read before any window and before the display is
// needed. The system starts the program with a mode letter ("/c", "-S",
// "/p 1234"); those forms are left alone and go on to the mode dispatch. Only a
// call whose first argument starts with "--" is read as options, so that no
// form of a mode letter can be taken for one.
#include <QString>
#include <QStringList>

namespace kivo {

struct CommandLineRequest {
    enum class Action {
        RunMode, // no option: dispatch on the mode letter as always
        Exit,    // an option was answered (or refused): print and end
        Check,   // --check: check the installation and end (program/CheckCommand.h)
    };
    Action action = Action::RunMode;
    int exitCode = 0;
    QString standardOutput;
    QString standardError;
    // With Check: the Windows directory given (empty: the one found as
    // usual) and whether the report is JSON.
    QString checkDirectory;
    bool checkJson = false;
};

// Whether arguments (those after the program name) are read as options.
bool isOptionCall(const QStringList &arguments);

// Reads the command line (arguments[0] is the program as called):
// --help: the usage on standard output, exit 0; --version: name and version,
// exit 0; an unknown option, a missing or extra value: the reason and the usage
// on standard error, exit 2; --check [--json] [DIR]: Check. Anything that is not an option call runs the mode.
CommandLineRequest readCommandLine(const QStringList &arguments);

// The usage text that --help prints.
QString usageText(const QString &programName);

} // namespace kivo
