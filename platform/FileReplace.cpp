#include "platform/FileReplace.h"

#include "platform/Files.h"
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

// Writes all of data at offset; 0 or the error number.
int writeAll(int fd, const QByteArray &data) {
    const char *p = data.constData();
    qsizetype left = data.size();
    off_t offset = 0;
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

QByteArray randomSuffix() {
    static std::mt19937_64 random(std::random_device{}() ^ (std::uint64_t(::getpid()) << 32));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray s(6, Qt::Uninitialized);
    for (char &c : s)
        c = letters[random() % (sizeof letters - 1)];
    return s;
}

struct Temporary {
    int fd = -1;
    int error = 0;
    QByteArray path;
};

// A new temporary file in dir, locked for as long as it is open: a lock that
// nobody holds marks the file of a writer that was killed (see
// removeLeftovers).
Temporary createTemporary(const QByteArray &dir, const QByteArray &base, mode_t mode) {
    const QByteArray prefix = dir + '/' + temporaryNamePrefix(base);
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

// Removes the temporary files of base in dir whose writers are gone: those
// whose lock can be taken. A writer that is still at work holds its lock.
void removeLeftovers(const QByteArray &dir, const QByteArray &base) {
    DIR *d = ::opendir(dir.constData());
    if (!d)
        return;
    const QByteArray prefix = temporaryNamePrefix(base);
    while (const dirent *e = ::readdir(d)) {
        const size_t len = std::strlen(e->d_name);
        if (len != size_t(prefix.size()) + 6 || std::strncmp(e->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const int fd = ::openat(::dirfd(d), e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(d), e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

void syncDirectory(const QByteArray &dir) {
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Rewrites an existing file in place: grown first, so that no space or size
// limit can fail the write once bytes change, cut to size last.
void rewriteInPlace(const QByteArray &target, const QByteArray &content, const QString &native) {
    const int fd = ::open(target.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fail(native, errno);
    struct stat st {};
    int error = ::fstat(fd, &st) == 0 ? 0 : errno;
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(content.size());
    if (!error && newSize > oldSize) {
        error = ::posix_fallocate(fd, oldSize, newSize - oldSize);
        if (error) {
            (void)::ftruncate(fd, oldSize);
            ::close(fd);
            fail(native, error);
        }
    }
    if (!error)
        error = writeAll(fd, content);
    if (!error && newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        error = errno;
    if (!error && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error)
        fail(native, error);
}

} // namespace

QByteArray temporaryNamePrefix(const QByteArray &fileName) { return fileName + ".kivo-tmp-"; }

void removeLeftoverTemporaries(const QByteArray &path) {
    QByteArray target = QFile::encodeName(nativePath(path));
    if (char *real = ::realpath(target.constData(), nullptr)) {
        target = real;
        std::free(real);
    }
    const qsizetype slash = target.lastIndexOf('/');
    removeLeftovers(slash < 0    ? QByteArray(".")
                    : slash == 0 ? QByteArray("/")
                                 : target.left(slash),
                    target.mid(slash + 1));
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
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const QByteArray base = target.mid(slash + 1);

    Temporary tmp = createTemporary(dir, base, exists ? S_IRUSR | S_IWUSR : 0666);
    if (tmp.fd < 0) {
        if (mode == ReplaceMode::InPlaceWhenDirectoryRefuses && exists && (tmp.error == EACCES || tmp.error == EPERM)) {
            rewriteInPlace(target, content, native);
            return;
        }
        fail(native, tmp.error);
    }
    if (exists) {
        if (st.st_uid != ::geteuid() || st.st_gid != ::getegid())
            (void)::fchown(tmp.fd, st.st_uid, st.st_gid);
        (void)::fchmod(tmp.fd, st.st_mode & 07777);
    }
    int error = writeAll(tmp.fd, content);
    if (!error && ::fsync(tmp.fd) != 0)
        error = errno;
    if (!error && ::rename(tmp.path.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(tmp.path.constData());
        ::close(tmp.fd);
        fail(native, error);
    }
    ::close(tmp.fd);
    syncDirectory(dir);
    removeLeftovers(dir, base);
}

} // namespace kivo
