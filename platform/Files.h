#pragma once
// Files and directories as the program sees them: paths are built the
// Windows way (joined with "\", "/" accepted too) and every existing component
// is matched without regard to case, as on a Windows file system.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The native path for a Windows-style path. Each component that exists is
// taken with its own spelling (matched without regard to case); the first
// component that does not exist and everything after it are kept as given,
// so a new file keeps the name it was given. A path that starts with a
// separator is absolute; any other path is relative to the working directory.
// Directory listings used for the matching are cached per directory and
// refreshed when the directory changes, so a lookup costs one stat, not a
// directory scan.
QString nativePath(const QByteArray &path);

bool fileExists(const QByteArray &path);      // an existing regular file
bool directoryExists(const QByteArray &path); // an existing directory

// The names of the regular files of dir that match mask ("*" and "?", without
// regard to case), sorted by name without regard to case. Throws
// PlatformError when dir is not a readable directory.
QList<QByteArray> listFiles(const QByteArray &dir, const QByteArray &mask);

// The short (8.3) form of a path. Linux files have none, so the path is
// returned unchanged, as the system call does for a file without one.
QByteArray shortPathName(const QByteArray &path);

// The whole content of a file. Throws PlatformError when it cannot be opened
// or read.
QByteArray readFile(const QByteArray &path);

// The content of a file, or nothing when there is no such file. A file that
// exists but cannot be read throws PlatformError, as readFile does.
std::optional<QByteArray> readFileIfExists(const QByteArray &path);

// Creates or replaces a file whole: replaceFileAtomically (platform/FileReplace.h).
// Throws PlatformError on failure.
void writeFile(const QByteArray &path, const QByteArray &content);

// Deletes a file; false when it could not be deleted.
bool deleteFile(const QByteArray &path);

// True when name matches mask ("*" any run, "?" one character) without regard
// to ASCII case.
bool matchesMask(const QByteArray &name, const QByteArray &mask);

// Orders names as a sorted file list does: without regard to ASCII case,
// ties broken by the bytes themselves.
bool fileNameLess(const QByteArray &a, const QByteArray &b);

} // namespace kivo
