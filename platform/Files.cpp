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
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace kivo {
namespace {

QByteArray encode(const QString &native) { return QFile::encodeName(native); }

bool statPath(const QString &native, struct stat &st) { return ::stat(encode(native).constData(), &st) == 0; }

// A cached listing of one directory: folded name -> name on disk.
struct DirListing {
    struct timespec mtime {};
    struct timespec listedAt {};
    ino_t inode = 0;
    QHash<QString, QString> byFoldedName;
};

QString fold(const QString &s) { return s.toCaseFolded(); }

// Directory times have the kernel's coarse clock: a change made within
// about one tick of a listing may leave the time as it was. A listing taken
// less than this long after the directory's last change is not trusted to
// prove that a name is absent.
constexpr long long kTrustAfterNs = 50'000'000;

long long nanos(const struct timespec &t) { return (long long)t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

class DirectoryCache {
  public:
    // The on-disk spelling of name inside dir, or an empty string.
    QString find(const QString &dir, const QString &name) {
        struct stat st;
        if (!statPath(dir, st) || !S_ISDIR(st.st_mode))
            return {};
        DirListing &l = listings_[dir];
        const bool changed = l.inode != st.st_ino || nanos(l.mtime) != nanos(st.st_mtim);
        if (changed)
            scan(dir, st, l);
        QString found = l.byFoldedName.value(fold(name));
        if (found.isEmpty() && !changed && nanos(l.listedAt) - nanos(l.mtime) < kTrustAfterNs) {
            scan(dir, st, l);
            found = l.byFoldedName.value(fold(name));
        }
        return found;
    }

  private:
    static void scan(const QString &dir, const struct stat &st, DirListing &l) {
        l.byFoldedName.clear();
        l.inode = st.st_ino;
        l.mtime = st.st_mtim;
        ::clock_gettime(CLOCK_REALTIME, &l.listedAt);
        if (DIR *d = ::opendir(encode(dir).constData())) {
            while (dirent *e = ::readdir(d)) {
                const QString n = QFile::decodeName(e->d_name);
                if (n == QLatin1String(".") || n == QLatin1String(".."))
                    continue;
                // The first spelling wins when two names differ only in case.
                l.byFoldedName.insert(fold(n), n);
            }
            ::closedir(d);
        }
    }

  private:
    QHash<QString, DirListing> listings_;
};

DirectoryCache &cache() {
    static DirectoryCache c;
    return c;
}

QStringList splitComponents(const QString &path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool matchFrom(const char *n, const char *ne, const char *m, const char *me) {
    while (m != me) {
        if (*m == '*') {
            while (m != me && *m == '*')
                ++m;
            if (m == me)
                return true;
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

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool isAscii(const char *s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

// The path exactly as given, with "/" for "\", in the file system's encoding.
QByteArray asGivenPath(const QByteArray &path) {
    if (isAscii(path.constData(), std::size_t(path.size()))) {
        QByteArray p = path;
        p.replace('\\', '/');
        return p;
    }
    QString p = fromAnsi(path);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return encode(p);
}

} // namespace

QString nativePath(const QByteArray &path) {
    const QString given = fromAnsi(path);
    QString asIs = given;
    asIs.replace(QLatin1Char('\\'), QLatin1Char('/'));
    struct stat st;
    if (asIs.isEmpty() || statPath(asIs, st))
        return asIs;

    const bool absolute = asIs.startsWith(QLatin1Char('/'));
    const QStringList parts = splitComponents(given);
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString out = absolute ? QStringLiteral("") : QString();
    bool resolving = true;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts[i];
        QString name = part;
        if (resolving && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QString candidate =
                current == QLatin1String("/") ? QLatin1Char('/') + part : current + QLatin1Char('/') + part;
            if (!statPath(candidate, st)) {
                const QString found = cache().find(current, part);
                if (found.isEmpty())
                    resolving = false;
                else
                    name = found;
            }
        }
        current = current == QLatin1String("/") ? QLatin1Char('/') + name : current + QLatin1Char('/') + name;
        if (out.isEmpty() && !absolute)
            out = name;
        else
            out += QLatin1Char('/') + name;
    }
    if (out.isEmpty())
        out = absolute ? QStringLiteral("/") : QStringLiteral(".");
    return out;
}

bool fileExists(const QByteArray &path) {
    struct stat st;
    return statPath(nativePath(path), st) && S_ISREG(st.st_mode);
}

bool directoryExists(const QByteArray &path) {
    struct stat st;
    return statPath(nativePath(path), st) && S_ISDIR(st.st_mode);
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

QList<QByteArray> listFiles(const QByteArray &dir, const QByteArray &mask) {
    const QString native = nativePath(dir);
    DIR *d = ::opendir(encode(native).constData());
    if (!d)
        throw PlatformError(QStringLiteral("Invalid path: %1. %2").arg(fromAnsi(dir), errnoText()));
    // Each name with its case-folded twin, so the sort compares plain bytes.
    struct Entry {
        QByteArray folded, name;
    };
    std::vector<Entry> entries;
    const int fd = ::dirfd(d);
    while (dirent *e = ::readdir(d)) {
        bool regular = e->d_type == DT_REG;
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            regular = ::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (!regular)
            continue;
        const std::size_t len = std::strlen(e->d_name);
        QByteArray name =
            isAscii(e->d_name, len) ? QByteArray(e->d_name, qsizetype(len)) : toAnsi(QFile::decodeName(e->d_name));
        if (!matchesMask(name, mask))
            continue;
        QByteArray folded = asciiLower(name);
        entries.push_back({std::move(folded), std::move(name)});
    }
    ::closedir(d);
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

QByteArray shortPathName(const QByteArray &path) { return path; }

QByteArray readFile(const QByteArray &path) {
    // Plain system calls: this runs once for every wagon file of a catalogue
    // build. The path is first tried as given, which costs no lookup; only
    // when that fails are its components matched without regard to case.
    int fd = ::open(asGivenPath(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR))
        fd = ::open(encode(nativePath(path)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw PlatformError(QStringLiteral("Cannot open file \"%1\". %2").arg(fromAnsi(path), errnoText()));
    QByteArray data(4096, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == data.size())
            data.resize(data.size() * 2);
        const ssize_t n = ::read(fd, data.data() + used, std::size_t(data.size() - used));
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = errnoText();
            ::close(fd);
            throw PlatformError(QStringLiteral("Read error on \"%1\". %2").arg(fromAnsi(path), reason));
        }
        used += n;
    }
    ::close(fd);
    data.truncate(used);
    return data;
}

std::optional<QByteArray> readFileIfExists(const QByteArray &path) {
    try {
        return readFile(path);
    } catch (const PlatformError &) {
        if (!fileExists(path))
            return std::nullopt;
        throw;
    }
}

void writeFile(const QByteArray &path, const QByteArray &content) { replaceFileAtomically(path, content); }

bool deleteFile(const QByteArray &path) { return QFile::remove(nativePath(path)); }

} // namespace kivo
