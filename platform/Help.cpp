#include "platform/Help.h"

#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <list>

namespace kivo {
namespace {

// The viewers started in this run. A viewer is left running when the program
// ends (a QProcess that is destroyed would kill it), so the objects are kept
// here until their process ends.
std::list<QProcess *> &viewers() {
    static std::list<QProcess *> running;
    return running;
}

QString report(const QByteArray &text, const QString &detail) { return fromAnsi(text) + QLatin1Char('\n') + detail; }

void startViewer(const HelpCommand &cmd, const HelpTexts &texts) {
    auto *p = new QProcess;
    // Listed until the object is gone, so that one whose deletion is still
    // pending when the program ends is not lost.
    viewers().push_back(p);
    QObject::connect(p, &QObject::destroyed, [p] { viewers().remove(p); });
    const QString program = QDir::toNativeSeparators(cmd.program);
    const QString failed = fromAnsi(texts.failed);
    QObject::connect(p, &QProcess::finished, p, [p, program, failed](int code, QProcess::ExitStatus status) {
        p->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            messages().information(failed + QLatin1Char('\n') + program +
                                   (status == QProcess::NormalExit ? QStringLiteral(" (%1)").arg(code) : QString()));
    });
    p->setProcessChannelMode(QProcess::ForwardedChannels);
    p->setInputChannelMode(QProcess::ForwardedInputChannel);
    p->start(cmd.program, cmd.arguments);
    if (!p->waitForStarted(5000)) {
        QObject::disconnect(p, &QProcess::finished, nullptr, nullptr);
        p->deleteLater();
        messages().information(report(texts.notStarted, program));
    }
}

} // namespace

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

void showHelpTopics(const QByteArray &systemRootDir, const QByteArray &helpFile, const HelpTexts &texts) {
    const QString file = helpFilePath(systemRootDir, helpFile);
    const HelpCommand cmd = helpCommand(file, [](const QString &name) { return QStandardPaths::findExecutable(name); });
    QStringList missing;
    if (!QFileInfo(file).isFile())
        missing << report(texts.noFile, file);
    if (cmd.program.isEmpty())
        missing << fromAnsi(texts.noViewer);
    if (!missing.isEmpty()) {
        messages().information(missing.join(QLatin1Char('\n')));
        return;
    }
    startViewer(cmd, texts);
}

} // namespace kivo
