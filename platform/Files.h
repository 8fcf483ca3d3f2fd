#pragma once
// Files and directories as the program sees them: paths are built the
// Windows way (joined with "\", "/" accepted too) and every existing component
// is matched without regard to case, as on a Windows file system.
//
// The bytes of a path are the file system's own: the Windows directory and
// every name the system lists stay exactly as the system spells them, so an
// installation under a folder in any script is found. Only the texts inside
// the files are Windows-1252. A name taken from inside a file (a picture name,
// a wagon name) may be joined to a path as it stands: a component that is not
// valid UTF-8 is a Windows-1252 name and is looked up by its UTF-8 form (the
// form a Windows program's name takes on disk here), unless the file system
// holds it byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The native path for a Windows-style path, as the file system's bytes. Each
// component that exists is taken with its own spelling (matched without
// regard to case); the first component that does not exist and everything
// after it are kept as given, so a new file keeps the name it was given. A
// path that starts with a separator is absolute; any other path is relative
// to the working directory. Directory listings used for the matching are
// cached per directory and refreshed when the directory changes, so a lookup
// costs one stat, not a directory scan.
QByteArray nativePathBytes(const QByteArray &path);
// The same as a QString (for QFile, QProcess and the texts the user sees).
QString nativePath(const QByteArray &path);
// The path as it is shown to the user: the native one, "/" throughout.
inline QString displayPath(const QByteArray &path) { return nativePath(path); }

// A Windows-1252 name as the file system spells it (its UTF-8 form).
QByteArray nativeName(const QByteArray &ansiName);
// A name as the file system spells it in Windows-1252, or nothing when it has
// no form there (a character outside the code page, or bytes that are not
// valid UTF-8).
std::optional<QByteArray> ansiName(const QByteArray &nativeName);

// The reason the system gives for an error number ("Permission denied").
QString systemReason(int error);

QByteArray readFile(const QByteArray &path);

// A regular file, or a link to one, open for reading. Anything else that a
// path may name (a directory, a FIFO, a device) is never opened for reading:
// it counts as no file, so that nothing waits for a writer that never comes.
class InputFile {
  public:
    // Opens path. Nothing when there is no such regular file. Throws
    // PlatformError when it exists but cannot be opened (no permission).
    static std::optional<InputFile> open(const QByteArray &path);
    // Opens name, a plain file name in its file-system form, in the directory
    // open as dirFd (native path dirNative), which spares the walk along the
    // whole path. path names the same file the Windows way; the answers are
    // those of open(path), which takes over when name is not found there.
    static std::optional<InputFile> openIn(int dirFd, const QByteArray &dirNative, const QByteArray &name,
                                           const QByteArray &path);

    InputFile(InputFile &&other) noexcept;
    InputFile &operator=(InputFile &&other) noexcept;
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile();

    // The file's size when it was opened.
    qint64 size() const { return size_; }
    // Appends to buffer until it holds upTo bytes or the file ends. Throws
    // PlatformError when a read fails.
    void readInto(QByteArray &buffer, qsizetype upTo);
    // The rest of the file.
    QByteArray readAll();
    // The native path, for messages.
    const QByteArray &path() const { return native_; }

  private:
    friend QByteArray readFile(const QByteArray &path);
    InputFile(int fd, qint64 size, QByteArray native) : fd_(fd), size_(size), native_(std::move(native)) {}
    int fd_ = -1;
    qint64 size_ = 0;
    QByteArray native_;
};

bool fileExists(const QByteArray &path);      // an existing regular file
bool directoryExists(const QByteArray &path); // an existing directory

// The names of the regular files of dir that match mask ("*" and "?", without
// regard to case), sorted by name without regard to case, in Windows-1252.
// A name that has no Windows-1252 form is left out of the list; when
// withoutAnsiName is given, such names are put there as the file system
// spells them (sorted the same way). Throws PlatformError when dir is not a
// readable directory.
QList<QByteArray> listFiles(const QByteArray &dir, const QByteArray &mask,
                            QList<QByteArray> *withoutAnsiName = nullptr);

// The short (8.3) form of a path. Linux files have none, so the path is
// returned unchanged, as the system call does for a file without one.
QByteArray shortPathName(const QByteArray &path);

// The whole content of a regular file. Throws PlatformError with the system's
// reason when there is none ("No such file or directory", "Is a directory",
// "Not a regular file") or it cannot be read.
QByteArray readFile(const QByteArray &path);

// The content of a regular file, or nothing when there is no such file
// (anything that is not a regular file counts as none). A file that exists
// but cannot be read throws PlatformError, as readFile does.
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
