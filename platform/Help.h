#pragma once
// The help viewer. The program asks for the topics dialog of its help file;
// on Linux the file goes to Wine's help viewer when there is one, else to the
// desktop's opener, else an information box names the file.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

struct HelpCommand {
    QString program;     // empty: no viewer, show the information box
    QStringList arguments;
};

// The command that shows nativeFile. which(name) gives the full path of an
// executable on the PATH, or an empty string.
HelpCommand helpCommand(const QString &nativeFile, const std::function<QString(const QString &)> &which);

// The help file's native path: the relative path "KIVO\name" resolved
// against the Windows directory, which places it in the data directory.
QString helpFilePath(const QByteArray &systemRootDir, const QByteArray &helpFile);

// Shows the topics dialog of the help file (viewer started detached).
void showHelpTopics(const QByteArray &systemRootDir, const QByteArray &helpFile);

} // namespace kivo
