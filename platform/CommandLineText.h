#pragma once
// The texts with which a program answers its own command-line options: the
// usage that names the program as it was called, the version line and the
// refusal of a call it cannot read. Kivo_Vovo and the screensaver answer
// alike, each with its own options.
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace kivo {

// The name the program was called by: the file name of arguments[0], or
// fallback when there is none.
QString calledProgramName(const QStringList &arguments, const char *fallback);

// Whether the usage lists the positional arguments after the options, or
// leaves them to the description.
enum class UsageArguments { Listed, Left };

// The parser's help text with the usage line naming the program as called
// (the parser names it by its full path, or not at all before the
// application object exists).
QString usageOf(const QCommandLineParser &parser, const QString &programName,
                UsageArguments arguments = UsageArguments::Listed);

// "<programName> <version>" and a line break.
QString versionLine(const char *programName);

// "<calledName>: <reason>", a line break and the usage.
QString refusalText(const QString &calledName, const QString &reason, const QString &usage);

} // namespace kivo
