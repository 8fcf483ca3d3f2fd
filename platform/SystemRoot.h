#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kivo {

// The Windows directory as a native path, in the file system's own bytes: the
// environment variable KIVO_SYSTEMROOT when set; otherwise the directory that
// Kivo_Vovo used last (rememberedWindowsDirectory), while it exists; otherwise
// the value "SystemRoot" of the Wine prefix ($WINEPREFIX, else ~/.wine), its
// drive letter mapped through the prefix's dosdevices/; otherwise empty.
// Kivo_Vovo and the screensaver take it alike, so that the screensaver plays
// the installation the user last set up, also where the desktop starts it
// without KIVO_SYSTEMROOT.
QByteArray windowsDirectory();

// The file that holds the Windows directory Kivo_Vovo used last:
// "Kivo_Vovo/windows-directory" in the user's configuration directory
// ($XDG_CONFIG_HOME, else ~/.config). It holds the absolute path, in the file
// system's bytes, and a line feed.
QString rememberedDirectoryFile();
// The directory the file names, when it is still a directory; else empty.
QByteArray rememberedWindowsDirectory();
// Remembers dir (made absolute) for the next start, writing the file only when
// it names another directory. Returns whether the file names dir now; a
// failure to write is no error of the program's work and is only reported so.
bool rememberWindowsDirectory(const QByteArray &dir);

// The registry part on its own, for tests: the SystemRoot value found in the
// text of a Wine system.reg, unescaped ("C:\windows"), or empty.
QByteArray systemRootFromRegistry(const QByteArray &systemReg);
// Maps a Windows path with a drive letter ("C:\windows") to a native path
// inside prefix, or empty when the drive is not mapped.
QString mapWineDrivePath(const QString &prefix, const QByteArray &windowsPath);

struct OsVersion {
    std::uint32_t platformId = 2; // 2: the NT family
    std::uint32_t major = 6;
};
// The operating system's version as the program sees it: on Linux the NT
// family from version 6 (so the launcher waits for the screensaver).
// KIVO_OS_VERSION="platform.major" overrides it, for trying the older rules.
OsVersion osVersion();

} // namespace kivo
