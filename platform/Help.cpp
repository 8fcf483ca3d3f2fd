/*
 * Shows help for a topic, trying the richest source first. showHelp prefers the installation's own
 * help file in winhlp32, then hands the guide's URL to the viewer set through setGuideViewer, and
 * falls back to xdg-open for a guide on disk. External programs are started by startViewer, which
 * keeps their QProcess objects in a list shared by the whole run and reports failures through
 * messages(). A guide viewer has to be set before showHelp is called to be used.
 */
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

GuideViewer &guideViewer() {
    static GuideViewer viewer;
    return viewer;
}

void startViewer(const HelpCommand &cmd, const HelpTexts &texts) {
    auto *p = new QProcess;
    // Listed until the object is gone, so that one whose deletion is still
    // pending when the program ends is not lost.
    viewers().push_back(p);
    // remove() only compares the pointer value, so it is harmless that the object is already being
    // destroyed.
    QObject::connect(p, &QObject::destroyed, [p] { viewers().remove(p); });
    const QString program = QDir::toNativeSeparators(cmd.program);
    const QString failed = fromAnsi(texts.failed);
    // finished arrives after this function has returned, so the lambda holds copies of its texts
    // instead of references to cmd and texts.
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
        // Without this, a process that ends after the timeout would be reported a second time. The
        // destroyed connection stays, so the list entry still goes away.
        QObject::disconnect(p, &QProcess::finished, nullptr, nullptr);
        p->deleteLater();
        messages().information(report(texts.notStarted, program));
    }
}

} // namespace

// An empty program in the result means that which found neither viewer.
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

// The match is exact, case included; any other name, even an empty one, gives "en".
QString guideLanguage(const QByteArray &languageName) {
    if (languageName == "Deutsch")
        return QStringLiteral("de");
    if (languageName == "Nederlands")
        return QStringLiteral("nl");
    return QStringLiteral("en");
}

QUrl guideUrl(const QByteArray &systemRootDir, const QString &language, const QString &topic) {
    QUrl url;
    // With an empty root the path would begin with a separator and be looked up from "/", so the
    // installed guide is skipped.
    const QString installed = systemRootDir.isEmpty()
                                  ? QString()
                                  : nativePath(systemRootDir + "\\KIVO\\help\\" + language.toLatin1() + "\\index.html");
    if (!installed.isEmpty() && QFileInfo(installed).isFile())
        url = QUrl::fromLocalFile(installed);
    else
        url = QUrl(QStringLiteral("qrc:/kivo/help/%1/index.html").arg(language));
    url.setFragment(topic);
    return url;
}

void setGuideViewer(GuideViewer viewer) { guideViewer() = std::move(viewer); }

void showHelp(const QByteArray &systemRootDir, const QByteArray &helpFile, const QString &topic,
              const QByteArray &languageName, const HelpTexts &texts) {
    const auto which = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    // An installation's own help file, where Wine's help viewer can show it.
    const QString file = helpFilePath(systemRootDir, helpFile);
    if (const QString winHelp = which(QStringLiteral("winhlp32")); !winHelp.isEmpty() && QFileInfo(file).isFile()) {
        startViewer({winHelp, {file}}, texts);
        return;
    }
    const QUrl guide = guideUrl(systemRootDir, guideLanguage(languageName), topic);
    if (guideViewer()) {
        guideViewer()(guide);
        return;
    }
    const QString opener = which(QStringLiteral("xdg-open"));
    // A qrc: address exists only inside this process, so another program could not open it.
    if (opener.isEmpty() || !guide.isLocalFile()) {
        messages().information(fromAnsi(texts.noViewer));
        return;
    }
    // Passed as a URL, not a path, so that the topic's fragment is kept.
    startViewer({opener, {guide.toString()}}, texts);
}

} // namespace kivo
