/*
 * Finds the installation, checks it and writes the report to the given streams, returning the exit
 * status that the check's result supplies.
 */
#include "program/CheckCommand.h"

#include "catalogue/InstallCheck.h"
#include "platform/SystemRoot.h"
#include "program/Startup.h"

#include <QDir>
#include <QFile>

namespace kivo {

int runCheckCommand(const QString &directory, bool json, std::FILE *out, std::FILE *err) {
    const QByteArray dir = directory.isEmpty() ? windowsDirectory() : QFile::encodeName(QDir(directory).absolutePath());
    const StartupState start = discoverStartup({"/c"}, dir);
    const InstallCheckResult result = checkInstallation(start);
    // An unreadable installation is reported as text even when JSON was asked for, so out gets
    // nothing.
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
