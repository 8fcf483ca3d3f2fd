#include "platform/Help.h"

#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace kivo {

HelpCommand helpCommand(const QString &nativeFile, const std::function<QString(const QString &)> &which) {
    if (const QString w = which(QStringLiteral("winhlp32")); !w.isEmpty())
        return {w, {nativeFile}};
    if (const QString x = which(QStringLiteral("xdg-open")); !x.isEmpty())
        return {x, {nativeFile}};
    return {};
}

QString helpFilePath(const QByteArray &systemRootDir, const QByteArray &helpFile) {
    return nativePath(systemRootDir + "\\" + helpFile);
}

void showHelpTopics(const QByteArray &systemRootDir, const QByteArray &helpFile) {
    const QString file = helpFilePath(systemRootDir, helpFile);
    const HelpCommand cmd = helpCommand(file, [](const QString &name) { return QStandardPaths::findExecutable(name); });
    if (!cmd.program.isEmpty() && fileExists(QFile::encodeName(file)) &&
        QProcess::startDetached(cmd.program, cmd.arguments))
        return;
    messages().information(QStringLiteral("Help file: %1").arg(file));
}

} // namespace kivo
