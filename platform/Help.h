#pragma once
// The help viewer. The program asks for the topics dialog of its help file;
// on Linux the file goes to Wine's help viewer when there is one, else to the
// desktop's opener. When no viewer or no help file is found, an information
// box says which; a viewer that cannot be started, or that ends with an
// error, is reported too, never silently dropped.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kivo {

struct HelpCommand {
    QString program; // empty: no viewer
    QStringList arguments;
};

// The texts of the help's reports, in the current language (the caller looks
// them up). Each is followed by a line that names the file or the program.
struct HelpTexts {
    QByteArray noViewer = "No help viewer found (winhlp32 or xdg-open).";
    QByteArray noFile = "Help file not found:";
    QByteArray notStarted = "The help viewer could not be started:";
    QByteArray failed = "The help viewer ended with an error:";
};

// The command that shows nativeFile. which(name) gives the full path of an
// executable on the PATH, or an empty string.
HelpCommand helpCommand(const QString &nativeFile, const std::function<QString(const QString &)> &which);

// The help file's native path: the relative path "KIVO\name" resolved
// against the Windows directory, which places it in the data directory.
QString helpFilePath(const QByteArray &systemRootDir, const QByteArray &helpFile);

// Shows the topics dialog of the help file. The viewer runs on its own and
// outlives the program; when it ends with an error while the program still
// runs, the error is reported then.
void showHelpTopics(const QByteArray &systemRootDir, const QByteArray &helpFile, const HelpTexts &texts = {});

} // namespace kivo
