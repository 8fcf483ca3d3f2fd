#include "platform/FileReplace.h"

#include "platform/Files.h"
#include "platform/InPlaceJournal.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

// Past the file-size limit a write raises SIGXFSZ, which ends the process by
// default. Ignored, the write fails with EFBIG instead and is reported.
void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

[[noreturn]] void fail(const QString &native, const QString &reason) {
    throw PlatformError(QStringLiteral("Cannot create file \"%1\". %2").arg(native, reason), reason);
}

[[noreturn]] void fail(const QString &native, int error) { fail(native, QString::fromLocal8Bit(std::strerror(error))); }

bool isAlphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool allAlphanumeric(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!isAlphanumeric(s[i]))
            return false;
    return true;
}

// Earlier versions of the program named a temporary file after its target:
// "<name>.kivo-tmp-" and six letters or digits. Such leftovers go too.
bool isEarlierTemporaryName(const char *name, size_t len) {
    static constexpr char infix[] = ".kivo-tmp-";
    constexpr size_t infixLen = sizeof infix - 1;
    constexpr size_t suffixLen = 6;
    if (len <= infixLen + suffixLen)
        return false;
    const char *tail = name + len - infixLen - suffixLen;
    return std::memcmp(tail, infix, infixLen) == 0 && allAlphanumeric(tail + infixLen, suffixLen);
}

bool isOwnTemporary(const char *name) {
    const size_t len = std::strlen(name);
    return isTemporaryName(QByteArray::fromRawData(name, qsizetype(len))) || isEarlierTemporaryName(name, len);
}

QByteArray randomSuffix() {
    static std::mt19937_64 random(std::random_device{}() ^ (std::uint64_t(::getpid()) << 32));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(kTemporarySuffixLength, Qt::Uninitialized);
    for (char &c : s)
        c = letters[random() % (sizeof letters - 1)];
    return s;
}

struct Temporary {
    int fd = -1;
    int error = 0;
    QByteArray path;
};

// The path of the file name in the directory dir.
QByteArray inDirectory(const QByteArray &dir, const QByteArray &name) {
    return (dir == "/" ? QByteArray() : dir) + '/' + name;
}

// A new temporary file in dir, locked for as long as it is open: a lock that
// nobody holds marks the file of a writer that was killed (see
// removeLeftoverTemporariesIn).
Temporary createTemporary(const QByteArray &dir, mode_t mode) {
    const QByteArray prefix = inDirectory(dir, kTemporaryPrefix);
    for (int attempt = 0; attempt < 100; ++attempt) {
        Temporary t;
        t.path = prefix + randomSuffix();
        t.fd = ::open(t.path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (t.fd < 0) {
            if (errno == EEXIST)
                continue;
            return Temporary{-1, errno, {}};
        }
        if (::flock(t.fd, LOCK_EX) != 0 && errno != ENOLCK && errno != EOPNOTSUPP) {
            const int error = errno;
            ::unlink(t.path.constData());
            ::close(t.fd);
            return Temporary{-1, error, {}};
        }
        // Another save's clean-up may have taken the file away before it was
        // locked: then take another one.
        struct stat st {};
        if (::fstat(t.fd, &st) == 0 && st.st_nlink == 0) {
            ::close(t.fd);
            continue;
        }
        return t;
    }
    return Temporary{-1, EEXIST, {}};
}

// Makes the written temporary the file target: flushes its bytes to the disk
// and renames it over target. When error (that of writing the bytes) is set
// or either step fails, the temporary is removed and closed and the error
// given; else 0, with the temporary open under its new name.
int moveIntoPlace(const Temporary &tmp, const QByteArray &target, int error) {
    if (!error && ::fsync(tmp.fd) != 0)
        error = errno;
    if (!error && ::rename(tmp.path.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(tmp.path.constData());
        ::close(tmp.fd);
    }
    return error;
}

QByteArray directoryOf(const QByteArray &target) {
    const qsizetype slash = target.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
}

} // namespace

int writeAllAt(int fd, const char *p, qsizetype left, off_t offset) {
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, size_t(left), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return ENOSPC;
        p += n;
        left -= n;
        offset += n;
    }
    return 0;
}

void syncDirectory(const QByteArray &dir) {
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isTemporaryName(const QByteArray &fileName) {
    constexpr qsizetype prefixLen = sizeof kTemporaryPrefix - 1;
    return fileName.size() == prefixLen + kTemporarySuffixLength && fileName.startsWith(kTemporaryPrefix) &&
           allAlphanumeric(fileName.constData() + prefixLen, kTemporarySuffixLength);
}

void removeLeftoverTemporariesIn(const QByteArray &dir) {
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        if (!isOwnTemporary(e->d_name))
            continue;
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Only a regular file whose lock nobody holds, and only while the
        // name still names the file that was locked: a writer may have
        // renamed it away meanwhile.
        struct stat st {
        }, now{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(::dirfd(d), e->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 && now.st_dev == st.st_dev &&
            now.st_ino == st.st_ino)
            ::unlinkat(::dirfd(d), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

void removeLeftoverTemporaries(const QByteArray &path) {
    QByteArray target = QFile::encodeName(nativePath(path));
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    removeLeftoverTemporariesIn(directoryOf(target));
}

int createFileThroughTemporary(const QByteArray &dir, const QByteArray &name, mode_t mode,
                               const std::function<int(int fd)> &write, int *keepLocked) {
    ignoreFileSizeSignal();
    Temporary tmp = createTemporary(dir, mode);
    if (tmp.fd < 0)
        return tmp.error;
    if (const int error = moveIntoPlace(tmp, inDirectory(dir, name), write(tmp.fd)))
        return error;
    syncDirectory(dir);
    if (keepLocked)
        *keepLocked = tmp.fd;
    else
        ::close(tmp.fd);
    return 0;
}

void replaceFileAtomically(const QByteArray &path, const QByteArray &content, ReplaceMode mode) {
    ignoreFileSizeSignal();
    const QString native = nativePath(path);
    QByteArray target = QFile::encodeName(native);
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        fail(native, errno);
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(native, EISDIR);
        if (!S_ISREG(st.st_mode))
            fail(native, QStringLiteral("Not a regular file"));
        // Through a symbolic link: the file it names is replaced, the link stays.
        if (char *real = ::realpath(target.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const QByteArray dir = directoryOf(target);

    Temporary tmp = createTemporary(dir, exists ? S_IRUSR | S_IWUSR : 0666);
    if (tmp.fd < 0) {
        if (mode == ReplaceMode::InPlaceWhenDirectoryRefuses && exists && (tmp.error == EACCES || tmp.error == EPERM)) {
            const QString reason = rewriteInPlace(target, content);
            if (!reason.isEmpty())
                fail(native, reason);
            return;
        }
        fail(native, tmp.error);
    }
    if (exists) {
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(tmp.fd, st.st_uid, st.st_gid);
        (void)::fchmod(tmp.fd, st.st_mode & 07777);
    }
    if (const int error = moveIntoPlace(tmp, target, writeAllAt(tmp.fd, content.constData(), content.size(), 0)))
        fail(native, error);
    ::close(tmp.fd);
    syncDirectory(dir);
    removeLeftoverTemporariesIn(dir);
}

} // namespace kivo
