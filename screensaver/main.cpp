// kivo_screensaver: the KIVO screensaver for Linux. It plays the trains of
// the installation that Kivo_Vovo finds (KIVO_SYSTEMROOT, else the Wine
// prefix): /s full screen, /p <window> inside that window, /c opens
// Kivo_Vovo's configuration; as an xscreensaver hack -root, -window-id <id>
// or the window in XSCREENSAVER_WINDOW.
#include "catalogue/Kivo_List.h"
#include "platform/SystemRoot.h"
#include "program/Startup.h"
#include "screensaver/SaverArgs.h"
#include "screensaver/SaverInput.h"
#include "screensaver/SaverModesGui.h"

#include <QApplication>

int main(int argc, char **argv) {
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    const kivo::saver::SaverArgs mode = kivo::saver::parseSaverArgs(args, qgetenv("XSCREENSAVER_WINDOW"));
    if (mode.mode == kivo::saver::SaverMode::Configure) {
        QCoreApplication app(argc, argv);
        return kivo::saver::runConfiguration();
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kivo_screensaver"));
    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start = kivo::discoverStartup({}, kivo::windowsDirectory());
    const kivo::saver::SaverInput input = kivo::saver::loadSaverInput(list);
    return kivo::saver::runSaverMode(mode, input);
}
