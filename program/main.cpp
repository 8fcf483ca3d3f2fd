// Kivo_Vovo: configuration (/c), screen-saver (/s) and preview (/p) modes of
// the KIVO screensaver's front end.
#include "catalogue/Kivo_List.h"
#include "platform/KivoApplicationGui.h"
#include "platform/SystemRoot.h"
#include "program/CheckCommand.h"
#include "program/ModesGui.h"
#include "program/Startup.h"

int main(int argc, char **argv) {
    QList<QByteArray> args;
    for (int i = 1; i < argc; ++i)
        args.append(QByteArray(argv[i]));
    // The check of an installation only reads and prints: no window, no display.
    if (kivo::isCheckCommand(args))
        return kivo::runCheckCommand(args);

    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start = kivo::discoverStartup(args, kivo::windowsDirectory());
    const char mode = list.start.ModeLetter;
    if (mode != 'C' && mode != 'S' && mode != 'P')
        return 0;

    kivo::KivoApplication app(argc, argv);
    kivo::KivoApplication::setApplicationName(QStringLiteral("Kivo_Vovo"));
    return kivo::runMode(args);
}
