/*
 * Builds these texts as plain strings and prints nothing itself; the usage is made by editing the
 * parser's finished help text.
 */
#include "platform/CommandLineText.h"

#include <QCommandLineParser>
#include <QFileInfo>

#ifndef KIVO_VERSION
#define KIVO_VERSION "0"
#endif

namespace kivo {

QString calledProgramName(const QStringList &arguments, const char *fallback) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    // Also covers a first argument that is empty or ends in a slash, whose file name is empty.
    return name.isEmpty() ? QString::fromLatin1(fallback) : name;
}

QString usageOf(const QCommandLineParser &parser, const QString &programName, UsageArguments arguments) {
    QString text = parser.helpText();
    const qsizetype options = text.indexOf(QStringLiteral(" [options]"));
    // "Usage: " is 7 characters long: in "Usage: /usr/bin/x [options]" the marker is at 17, so the
    // 10 characters of the path are replaced. Help text worded otherwise keeps its usage line.
    if (text.startsWith(QStringLiteral("Usage: ")) && options > 0)
        text.replace(7, options - 7, programName);
    if (arguments == UsageArguments::Left) {
        const qsizetype list = text.indexOf(QStringLiteral("\nArguments:\n"));
        // The + 1 keeps the line break matched before the heading, so the text still ends with
        // one.
        if (list >= 0)
            text.truncate(list + 1);
    }
    return text;
}

QString versionLine(const char *programName) {
    return QString::fromLatin1(programName) + QLatin1Char(' ') + QStringLiteral(KIVO_VERSION) + QLatin1Char('\n');
}

QString refusalText(const QString &calledName, const QString &reason, const QString &usage) {
    return calledName + QStringLiteral(": ") + reason + QLatin1Char('\n') + usage;
}

} // namespace kivo
