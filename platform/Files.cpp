#include "platform/Files.h"

#include "platform/FileReplace.h"

#include "platform/AsciiCase.h"

#include "platform/Ansi.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kivo {
namespace {

QByteArray encode(const QString &native) { return QFile::encodeName(native); }
QString decode(const QByteArray &native) { return QFile::decodeName(native); }

bool statPath(const QByteArray &native, struct stat &st) { return ::stat(native.constData(), &st) == 0; }

// A cached listing of one directory: folded name -> name on disk.
struct DirListing {
    struct timespec mtime {};
    struct timespec listedAt {};
    ino_t inode = 0;
    QHash<QString, QByteArray> byFoldedName;
};

QString fold(const QByteArray &name) { return decode(name).toCaseFolded(); }

// Directory times have the kernel's coarse clock: a change made within
// about one tick of a listing may leave the time as it was. A listing taken
// less than this long after the directory's last change is not trusted to
// prove that a name is absent.
constexpr long long kTrustAfterNs = 50'000'000;

long long nanos(const struct timespec &t) { return (long long)t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

class DirectoryCache {
  public:
    // The on-disk spelling of name inside dir, or an empty string. Files are
    // also read on other threads (the screensaver reads its pictures on a
    // thread of its own), so one lookup at a time.
    QByteArray find(const QByteArray &dir, const QByteArray &name) {
        std::lock_guard lock(mutex_);
        struct stat st;
        if (!statPath(dir, st) || !S_ISDIR(st.st_mode))
            return {};
        DirListing &l = listings_[dir];
        const bool changed = l.inode != st.st_ino || nanos(l.mtime) != nanos(st.st_mtim);
        if (changed)
            scan(dir, st, l);
        const QString key = fold(name);
        QByteArray found = l.byFoldedName.value(key);
        if (found.isEmpty() && !changed && nanos(l.listedAt) - nanos(l.mtime) < kTrustAfterNs) {
            scan(dir, st, l);
            found = l.byFoldedName.value(key);
        }
        return found;
    }

  private:
    static void scan(const QByteArray &dir, const struct stat &st, DirListing &l) {
        l.byFoldedName.clear();
        l.inode = st.st_ino;
        l.mtime = st.st_mtim;
        ::clock_gettime(CLOCK_REALTIME, &l.listedAt);
        if (DIR *d = ::opendir(dir.constData())) {
            while (dirent *e = ::readdir(d)) {
                if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                    continue;
                // The first spelling wins when two names differ only in case.
                const QByteArray n(e->d_name);
                l.byFoldedName.insert(fold(n), n);
            }
            ::closedir(d);
        }
    }

  private:
    std::mutex mutex_;
    QHash<QByteArray, DirListing> listings_;
};

DirectoryCache &cache() {
    static DirectoryCache c;
    return c;
}

bool matchFrom(const char *n, const char *ne, const char *m, const char *me) {
    while (m != me) {
        if (*m == '*') {
            while (m != me && *m == '*')
                ++m;
            if (m == me)
                return true;
            // A rest without a star can only match the end of the name.
            if (!std::memchr(m, '*', std::size_t(me - m)))
                return ne - n >= me - m && matchFrom(ne - (me - m), ne, m, me);
            for (const char *t = n; t <= ne; ++t)
                if (matchFrom(t, ne, m, me))
                    return true;
            return false;
        }
        if (n == ne)
            return false;
        if (*m != '?' && asciiLower(*m) != asciiLower(*n))
            return false;
        ++m;
        ++n;
    }
    return n == ne;
}

bool isAscii(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}
bool isAscii(const QByteArray &s) { return isAscii(s.constData(), std::size_t(s.size())); }

// One component as the file system would spell it: as given when it is valid
// UTF-8, otherwise (a Windows-1252 name from inside a file) its UTF-8 form.
QByteArray componentForm(const QByteArray &part) {
    if (isAscii(part) || QByteArrayView(part).isValidUtf8())
        return part;
    return encode(fromAnsi(part));
}

// The path with "/" for "\", byte for byte otherwise.
QByteArray withSlashes(const QByteArray &path) {
    QByteArray p = path;
    p.replace('\\', '/');
    return p;
}

// The path with "/" for "\" and each component in its file-system form.
QByteArray asGivenPath(const QByteArray &path) {
    QByteArray p = withSlashes(path);
    if (isAscii(p) || QByteArrayView(p).isValidUtf8())
        return p;
    QByteArray out;
    out.reserve(p.size() * 2);
    qsizetype from = 0;
    for (;;) {
        const qsizetype slash = p.indexOf('/', from);
        out += componentForm(p.mid(from, slash < 0 ? -1 : slash - from));
        if (slash < 0)
            break;
        out += '/';
        from = slash + 1;
    }
    return out;
}

QByteArray joined(const QByteArray &dir, const QByteArray &name) {
    if (dir == "/")
        return '/' + name;
    return dir + '/' + name;
}

} // namespace

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray nativeName(const QByteArray &ansi) { return isAscii(ansi) ? ansi : encode(fromAnsi(ansi)); }

std::optional<QByteArray> ansiName(const QByteArray &native) {
    if (isAscii(native))
        return native;
    if (!QByteArrayView(native).isValidUtf8())
        return std::nullopt;
    const QString text = decode(native);
    QByteArray ansi = toAnsi(text);
    if (fromAnsi(ansi) != text)
        return std::nullopt;
    return ansi;
}

QByteArray nativePathBytes(const QByteArray &path) {
    struct stat st;
    const QByteArray raw = withSlashes(path);
    if (raw.isEmpty() || statPath(raw, st))
        return raw;
    const QByteArray given = asGivenPath(path);
    if (given != raw && statPath(given, st))
        return given;

    const bool absolute = raw.startsWith('/');
    QByteArray current = absolute ? QByteArray("/") : QByteArray(".");
    QByteArray out;
    bool resolving = true;
    for (const QByteArray &rawPart : raw.split('/')) {
        if (rawPart.isEmpty())
            continue;
        QByteArray name = componentForm(rawPart);
        if (resolving && rawPart != "." && rawPart != "..") {
            if (statPath(joined(current, rawPart), st)) {
                name = rawPart;
            } else if (name == rawPart || !statPath(joined(current, name), st)) {
                const QByteArray found = cache().find(current, name);
                if (found.isEmpty())
                    resolving = false;
                else
                    name = found;
            }
        }
        current = joined(current, name);
        if (out.isEmpty() && !absolute)
            out = name;
        else
            out += '/' + name;
    }
    if (out.isEmpty())
        out = absolute ? QByteArray("/") : QByteArray(".");
    return out;
}

QString nativePath(const QByteArray &path) { return decode(nativePathBytes(path)); }

bool fileExists(const QByteArray &path) {
    struct stat st;
    return statPath(nativePathBytes(path), st) && S_ISREG(st.st_mode);
}

bool directoryExists(const QByteArray &path) {
    struct stat st;
    return statPath(nativePathBytes(path), st) && S_ISDIR(st.st_mode);
}

bool matchesMask(const QByteArray &name, const QByteArray &mask) {
    if (mask == "*.*" || mask == "*")
        return true; // as on Windows, "*.*" also takes names without a dot
    return matchFrom(name.constData(), name.constData() + name.size(), mask.constData(),
                     mask.constData() + mask.size());
}

bool fileNameLess(const QByteArray &a, const QByteArray &b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(asciiLower(a[i]));
        const auto y = static_cast<unsigned char>(asciiLower(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

namespace {
// Each name with its case-folded twin, so the sort compares plain bytes.
struct Entry {
    QByteArray folded, name;
};

QList<QByteArray> sortedNames(std::vector<Entry> &entries) {
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        const int c = std::memcmp(a.folded.constData(), b.folded.constData(),
                                  std::size_t(std::min(a.folded.size(), b.folded.size())));
        if (c != 0)
            return c < 0;
        if (a.folded.size() != b.folded.size())
            return a.folded.size() < b.folded.size();
        return a.name < b.name;
    });
    QList<QByteArray> names;
    names.reserve(qsizetype(entries.size()));
    for (Entry &e : entries)
        names.append(std::move(e.name));
    return names;
}
} // namespace

QList<QByteArray> listFiles(const QByteArray &dir, const QByteArray &mask, QList<QByteArray> *withoutAnsiName) {
    const QByteArray native = nativePathBytes(dir);
    DIR *d = ::opendir(native.constData());
    if (!d)
        throw PlatformError(QStringLiteral("Invalid path: %1. %2").arg(decode(native), systemReason(errno)));
    std::vector<Entry> entries, foreign;
    const int fd = ::dirfd(d);
    while (dirent *e = ::readdir(d)) {
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            regular = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const QByteArray onDisk(e->d_name);
        std::optional<QByteArray> name = ansiName(onDisk);
        if (!name) {
            // Matched on the name with the characters the code page lacks as
            // "?", which is how a Windows program would see it.
            if (withoutAnsiName && matchesMask(toAnsi(decode(onDisk)), mask))
                foreign.push_back({asciiLower(onDisk), onDisk});
            continue;
        }
        if (!matchesMask(*name, mask))
            continue;
        QByteArray folded = asciiLower(*name);
        entries.push_back({std::move(folded), std::move(*name)});
    }
    ::closedir(d);
    if (withoutAnsiName)
        *withoutAnsiName = sortedNames(foreign);
    return sortedNames(entries);
}

QByteArray shortPathName(const QByteArray &path) { return path; }

InputFile::InputFile(InputFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), native_(std::move(other.native_)) {}

InputFile &InputFile::operator=(InputFile &&other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        native_ = std::move(other.native_);
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {
// Opens a path for reading without waiting: a FIFO opened for reading would
// otherwise wait for a writer. ENOENT and ENOTDIR mean there is no file.
int openNonBlocking(const QByteArray &native) {
    return ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

bool noSuchFile(int error) { return error == ENOENT || error == ENOTDIR; }

enum class Opened { File, Missing, NotRegular };

// Keeps the open fd when it is a regular file, with its size; else closes it.
Opened keepIfRegular(int &fd, qint64 &size, bool &isDirectory) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        isDirectory = S_ISDIR(st.st_mode);
        ::close(fd);
        fd = -1;
        return Opened::NotRegular;
    }
    // The descriptor stays non-blocking: reads of a regular file never wait
    // whatever the flag says, so clearing it would only cost two more system
    // calls per file.
    size = qint64(st.st_size);
    return Opened::File;
}

// Opens path as a regular file: fd and size on success.
Opened openRegular(const QByteArray &path, int &fd, qint64 &size, QByteArray &native, bool &isDirectory) {
    // Plain system calls: this runs once for every wagon file of a catalogue
    // build. The path is first tried as given, which costs no lookup; only
    // when that fails are its components matched without regard to case.
    native = asGivenPath(path);
    fd = openNonBlocking(native);
    if (fd < 0 && noSuchFile(errno)) {
        native = nativePathBytes(path);
        fd = openNonBlocking(native);
    }
    isDirectory = false;
    if (fd < 0) {
        if (noSuchFile(errno))
            return Opened::Missing;
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(decode(native), systemReason(errno)));
    }
    return keepIfRegular(fd, size, isDirectory);
}
} // namespace

std::optional<InputFile> InputFile::openIn(int dirFd, const QByteArray &dirNative, const QByteArray &name,
                                           const QByteArray &path) {
    int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return open(path); // not there as named, or an error to report as open() does
    qint64 size = 0;
    bool isDirectory = false;
    if (keepIfRegular(fd, size, isDirectory) != Opened::File)
        return std::nullopt;
    return InputFile(fd, size, dirNative + '/' + name);
}

std::optional<InputFile> InputFile::open(const QByteArray &path) {
    int fd = -1;
    qint64 size = 0;
    QByteArray native;
    bool isDirectory = false;
    if (openRegular(path, fd, size, native, isDirectory) != Opened::File)
        return std::nullopt;
    return InputFile(fd, size, std::move(native));
}

void InputFile::readInto(QByteArray &buffer, qsizetype upTo) {
    qsizetype used = buffer.size();
    if (upTo <= used)
        return;
    buffer.resize(upTo);
    while (used < upTo) {
        const ssize_t n = ::read(fd_, buffer.data() + used, std::size_t(upTo - used));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = systemReason(errno);
            buffer.truncate(used);
            throw PlatformError(QStringLiteral("Read error on \"%1\". %2").arg(decode(native_), reason));
        }
        used += n;
    }
    buffer.truncate(used);
}

QByteArray InputFile::readAll() {
    // The size at opening is a good first guess; a file that grew meanwhile
    // is read to its end all the same.
    QByteArray data;
    qsizetype want = qsizetype(std::max<qint64>(size_, 0)) + 1;
    for (;;) {
        readInto(data, want);
        if (data.size() < want)
            return data;
        want = want < (qsizetype(1) << 20) ? want * 2 : want + (want >> 1);
    }
}

QByteArray readFile(const QByteArray &path) {
    int fd = -1;
    qint64 size = 0;
    QByteArray native;
    bool isDirectory = false;
    switch (openRegular(path, fd, size, native, isDirectory)) {
    case Opened::File:
        return InputFile(fd, size, std::move(native)).readAll();
    case Opened::Missing:
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(decode(native), systemReason(ENOENT)));
    case Opened::NotRegular:
        break;
    }
    throw PlatformError(
        QStringLiteral("Cannot open file \"%1\". %2")
            .arg(decode(native), isDirectory ? systemReason(EISDIR) : QStringLiteral("Not a regular file")));
}

std::optional<QByteArray> readFileIfExists(const QByteArray &path) {
    std::optional<InputFile> file = InputFile::open(path);
    if (!file)
        return std::nullopt;
    return file->readAll();
}

void writeFile(const QByteArray &path, const QByteArray &content) { replaceFileAtomically(path, content); }

bool deleteFile(const QByteArray &path) { return QFile::remove(nativePath(path)); }

} // namespace kivo
