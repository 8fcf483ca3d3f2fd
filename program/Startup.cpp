#include "program/Startup.h"

#include "platform/Files.h"
#include "platform/InPlaceJournal.h"
#include "platform/SystemRoot.h"

namespace kivo {

char modeLetter(const QList<QByteArray> &args) {
    if (args.isEmpty() || args.first().size() < 2)
        return ' ';
    const char c = args.first().at(1);
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

StartupState discoverStartup(const QList<QByteArray> &args, const QByteArray &systemRootDir) {
    // A save of Control.ini in place that a kill interrupted is completed
    // before anything reads the file.
    completeInterruptedWrites();
    StartupState s;
    s.ModeLetter = modeLetter(args);
    const OsVersion v = osVersion();
    s.IsWinNT = v.platformId == 2;
    s.OsMajorVersion = v.major;
    s.SystemRootDir = systemRootDir;
    s.DataDir = s.SystemRootDir + "\\Kivo";
    const QByteArray first = s.SystemRootDir + "\\Kivo.scr";
    const QByteArray second = s.SystemRootDir + "\\KIVO Screensaver.scr";
    // The second file is tested only when the answer depends on it.
    s.ScreensaverInstalled = fileExists(first) || fileExists(second);
    s.BothScreensaversInstalled = fileExists(first) && fileExists(second);
    s.DataDirExists = directoryExists(s.DataDir);
    return s;
}

void rememberInstallation(const StartupState &start) {
    if (start.ModeLetter == 'C' && start.DataDirExists)
        rememberWindowsDirectory(start.SystemRootDir);
}

} // namespace kivo
