#pragma once
// The help. An installation that brings its own help file is shown in Wine's
// help viewer when there is one; a viewer that cannot be started, or that
// ends with an error, is reported, never silently dropped. Otherwise the
// program's own guide opens at the topic that the window asks for, in the
// program's language: the installation's copy of the guide when it has one
// (the demo has), else the copy built into the program.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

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

// The topics of the guide that the windows ask for; each is an anchor of
// the guide's page in every language.
inline const QStringList &guideTopics() {
    static const QStringList topics{"main",   "settings", "editor",      "compose", "save",        "name",
                                    "remove", "preview",  "information", "colours", "screensaver", "languages"};
    return topics;
}

// The guide's language for a language of the language file: "de" for
// Deutsch, "nl" for Nederlands, "en" for any other.
QString guideLanguage(const QByteArray &languageName);

// Where the guide's page in that language lies: the installation's copy
// (KIVO\help\<language>\index.html) when there is one, else the copy built
// into the program (qrc:); the topic is the fragment.
QUrl guideUrl(const QByteArray &systemRootDir, const QString &language, const QString &topic);

// The window that shows the guide; the windows library sets it, a test may
// record through it. Without one, the desktop's opener gets a page on disk.
using GuideViewer = std::function<void(const QUrl &)>;
void setGuideViewer(GuideViewer viewer);

// Shows the help at the topic: the installation's help file in Wine's help
// viewer when both exist, else the guide in languageName's language. The
// viewer runs on its own and outlives the program; when it ends with an
// error while the program still runs, the error is reported then.
void showHelp(const QByteArray &systemRootDir, const QByteArray &helpFile, const QString &topic,
              const QByteArray &languageName, const HelpTexts &texts = {});

} // namespace kivo
