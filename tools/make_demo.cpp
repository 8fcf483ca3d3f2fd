// kivo_make_demo <windowsDir> [--screensaver <path>]
//
// Writes the demo installation into windowsDir. An earlier demo there is
// replaced whole: the data directory is removed and written afresh, so every
// run starts from the same wagons, trains and settings. With --screensaver the
// given program is copied as both screensaver executables; otherwise they are
// small scripts that end at once.
#include "tools/fixtures/InstallationBuilder.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <exception>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString windowsDir;
    QString screensaver;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screensaver") && i + 1 < args.size())
            screensaver = args[++i];
        else if (windowsDir.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            windowsDir = args[i];
        else {
            std::fprintf(stderr, "kivo_make_demo: unexpected argument %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (windowsDir.isEmpty()) {
        std::fprintf(stderr, "usage: kivo_make_demo <windowsDir> [--screensaver <path>]\n");
        return 2;
    }
    try {
        QByteArray program = kivo::fixtures::InstallationBuilder::defaultScreensaverScript();
        if (!screensaver.isEmpty()) {
            QFile f(screensaver);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "kivo_make_demo: cannot read %s\n", qPrintable(screensaver));
                return 1;
            }
            program = f.readAll();
        }
        kivo::fixtures::InstallationBuilder builder(windowsDir);
        builder.removeDataDir();
        builder.writeDemo(program);
        std::printf("Demo installation written to %s\n", qPrintable(builder.windowsDir()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivo_make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
