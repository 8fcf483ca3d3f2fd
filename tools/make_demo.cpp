// kivo_make_demo <windowsDir> [--screensaver <path>] [--fresh]
//
// Writes the demo installation into windowsDir when it has none yet (no data
// directory there): the settings and trains a user saved in an earlier demo
// stay as they are. With --fresh an earlier demo is replaced whole: the data
// directory is removed and everything is written afresh. With --screensaver
// the given program is copied as both screensaver executables; otherwise they
// are small scripts that end at once.
#include "tools/fixtures/InstallationBuilder.h"

#include "platform/Files.h"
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
    bool fresh = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--screensaver") && i + 1 < args.size())
            screensaver = args[++i];
        else if (args[i] == QLatin1String("--fresh"))
            fresh = true;
        else if (windowsDir.isEmpty() && !args[i].startsWith(QLatin1String("--")))
            windowsDir = args[i];
        else {
            std::fprintf(stderr, "kivo_make_demo: unexpected argument %s\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (windowsDir.isEmpty()) {
        std::fprintf(stderr, "usage: kivo_make_demo <windowsDir> [--screensaver <path>] [--fresh]\n");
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
        if (!fresh && kivo::directoryExists(builder.dataDir())) {
            std::printf(
                "Demo installation kept in %s (kivo_make_demo --fresh or ./run.sh --fresh-demo writes it anew)\n",
                qPrintable(builder.windowsDir()));
            return 0;
        }
        builder.removeDataDir();
        builder.writeDemo(program);
        std::printf("Demo installation written to %s\n", qPrintable(builder.windowsDir()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivo_make_demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
