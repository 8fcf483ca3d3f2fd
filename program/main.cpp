// Kivo_Vovo: configuration (/c), screen-saver (/s) and preview (/p) modes of
// the KIVO screensaver's front end.
#include "catalogue/Kivo_List.h"
#include "platform/DisplayGui.h"
#include "platform/KivoApplicationGui.h"
#include "platform/SystemRoot.h"
#include "program/CheckCommand.h"
#include "program/CommandLine.h"
#include "program/ModesGui.h"
#include "program/Startup.h"
#include "screensaver/TestRunWindowGui.h"

#include <cstdio>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The program's own options come first. Everything they answer is
    // answered here, before a display is needed.
    const kivo::CommandLineRequest request = kivo::readCommandLine(arguments);
    if (request.action == kivo::CommandLineRequest::Action::Exit) {
        std::fputs(request.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(request.standardError.toLocal8Bit().constData(), stderr);
        return request.exitCode;
    }
    // The check of an installation only reads and prints: no window, no display.
    if (request.action == kivo::CommandLineRequest::Action::Check)
        return kivo::runCheckCommand(request.checkDirectory, request.checkJson);

    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start = kivo::discoverStartup(args, kivo::windowsDirectory());
    const char mode = list.start.ModeLetter;
    if (mode != 'C' && mode != 'S' && mode != 'P')
        return 0;

    const QString problem = kivo::displayProblem(argc, argv);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "Kivo_Vovo: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    kivo::rememberInstallation(list.start);
    kivo::KivoApplication app(argc, argv);
    // The name is the title of the message boxes and the class of WM_CLASS
    // that the desktop entry's StartupWMClass names.
    kivo::KivoApplication::setApplicationName(QStringLiteral("Kivo_Vovo"));
    // The editor's test run plays the composition with the screensaver's scene.
    kivo::setTestRunOpener(&kivo::saver::openTestRunWindow);
    kivo::KivoApplication::setApplicationVersion(QStringLiteral(KIVO_VERSION));
    return kivo::runMode(args);
}
