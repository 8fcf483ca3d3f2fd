// kivo_screensaver: the KIVO screensaver for Linux. It plays the trains of
// the installation that Kivo_Vovo finds (KIVO_SYSTEMROOT, else the directory
// Kivo_Vovo used last, else the Wine prefix): /s full screen, /p <window>
// inside that window, /c opens Kivo_Vovo's configuration; as an xscreensaver
// hack -root, -window-id <id> or the window in XSCREENSAVER_WINDOW, with the
// options that --help lists.
#include "catalogue/Kivo_List.h"
#include "platform/DisplayGui.h"
#include "platform/SystemRoot.h"
#include "program/Startup.h"
#include "screensaver/SaverArgs.h"
#include "screensaver/SaverCommandLine.h"
#include "screensaver/SaverInput.h"
#include "screensaver/SaverModesGui.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const kivo::saver::SaverRequest request =
        kivo::saver::readSaverCommandLine(arguments, qgetenv("XSCREENSAVER_WINDOW"));
    if (request.action == kivo::saver::SaverRequest::Action::Exit) {
        std::fputs(request.standardOutput.toLocal8Bit().constData(), stdout);
        std::fputs(request.standardError.toLocal8Bit().constData(), stderr);
        return request.exitCode;
    }
    if (request.mode.mode == kivo::saver::SaverMode::Configure) {
        QCoreApplication app(argc, argv);
        return kivo::saver::runConfiguration();
    }
    const QString problem = kivo::displayProblem(argc, argv);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "kivo_screensaver: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo_screensaver"));
    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start = kivo::discoverStartup({}, kivo::windowsDirectory());
    kivo::saver::SaverInput input = kivo::saver::loadSaverInput(list);
    request.overrides.applyTo(input.Run);
    return kivo::saver::runSaverMode(request.mode, input);
}
