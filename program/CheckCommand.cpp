#include "program/CheckCommand.h"

#include "catalogue/InstallCheck.h"
#include "platform/SystemRoot.h"
#include "program/Startup.h"

#include <QDir>
#include <QFile>

namespace kivo {

bool isCheckCommand(const QList<QByteArray> &args) { return args.contains("--check"); }

int runCheckCommand(const QList<QByteArray> &args, std::FILE *out, std::FILE *err) {
    bool json = false;
    QByteArray dir;
    bool dirGiven = false;
    for (const QByteArray &a : args) {
        if (a == "--check")
            continue;
        if (a == "--json") {
            json = true;
        } else if (!a.startsWith('-') && !dirGiven) {
            dir = QFile::encodeName(QDir(QFile::decodeName(a)).absolutePath());
            dirGiven = true;
        } else {
            std::fprintf(err, "Usage: Kivo_Vovo --check [--json] [DIR]\n");
            return 2;
        }
    }
    if (!dirGiven)
        dir = windowsDirectory();

    const StartupState start = discoverStartup({"/c"}, dir);
    const InstallCheckResult result = checkInstallation(start);
    if (!result.Unreadable.isEmpty()) {
        const QByteArray text = checkReportText(result);
        std::fwrite(text.constData(), 1, size_t(text.size()), err);
        return result.exitStatus();
    }
    const QByteArray text = json ? checkReportJson(result) : checkReportText(result);
    std::fwrite(text.constData(), 1, size_t(text.size()), out);
    std::fflush(out);
    return result.exitStatus();
}

} // namespace kivo
