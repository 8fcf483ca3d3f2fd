#include "platform/InPlaceJournal.h"

#include "platform/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivo {
namespace {

InPlaceStepHook gStepHook = nullptr;

void step(InPlaceStep s) {
    if (gStepHook)
        gStepHook(s);
}

QString reasonOf(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A journal file: this header, the target's path, one hash per block of the
// old content (padded with zeros to the longer of the two lengths), the new
// bytes, and a hash of everything before it.
constexpr char kMagic[8] = {'K', 'I', 'V', 'O', 'J', 'R', 'N', '1'};
constexpr qsizetype kBlock = 4096;
constexpr qsizetype kBlocksPerRead = 256;
struct Header {
    char magic[8];
    std::uint64_t device, inode, oldSize, newSize, block, pathSize;
};
static_assert(sizeof(Header) == 56);

// A 64-bit hash of a byte stream fed in pieces of any size: it finds a torn
// journal and tells blocks apart; it is not meant to resist an attacker.
class Hasher {
  public:
    void add(const char *p, qsizetype n) {
        total_ += std::uint64_t(n);
        while (n > 0 && pendingBytes_ != 0) {
            takeByte(*p++);
            --n;
        }
        for (; n >= 8; p += 8, n -= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            mix(w);
        }
        while (n-- > 0)
            takeByte(*p++);
    }
    std::uint64_t value() const {
        Hasher h = *this;
        if (h.pendingBytes_ != 0)
            h.mix(h.pending_);
        std::uint64_t v = h.h_ ^ total_;
        v = (v ^ (v >> 33)) * 0xFF51AFD7ED558CCDull;
        v = (v ^ (v >> 33)) * 0xC4CEB9FE1A85EC53ull;
        return v ^ (v >> 33);
    }

  private:
    void mix(std::uint64_t w) {
        h_ ^= w * 0x87C37B91114253D5ull;
        h_ = ((h_ << 31) | (h_ >> 33)) * 0x4CF5AD432745937Full;
    }
    void takeByte(char c) {
        pending_ |= std::uint64_t(std::uint8_t(c)) << (8 * pendingBytes_);
        if (++pendingBytes_ == 8) {
            mix(pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }
    std::uint64_t h_ = 0x9E3779B97F4A7C15ull;
    std::uint64_t pending_ = 0;
    int pendingBytes_ = 0;
    std::uint64_t total_ = 0;
};

std::uint64_t blockHash(const char *p, qsizetype n) {
    Hasher h;
    h.add(p, n);
    return h.value();
}

qsizetype blockCount(std::uint64_t oldSize, std::uint64_t newSize) {
    return qsizetype((std::max(oldSize, newSize) + kBlock - 1) / kBlock);
}

// Reads [offset, offset + size) of fd into buffer, the bytes at and after
// limit as zeros. False when a read fails.
bool readPadded(int fd, std::uint64_t offset, qsizetype size, std::uint64_t limit, char *buffer) {
    qsizetype have = 0;
    const qsizetype wanted =
        offset >= limit ? 0 : qsizetype(std::min<std::uint64_t>(std::uint64_t(size), limit - offset));
    while (have < wanted) {
        const ssize_t n = ::pread(fd, buffer + have, size_t(wanted - have), off_t(offset) + have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        have += n;
    }
    std::memset(buffer + have, 0, size_t(size - have));
    return true;
}

// The hash of each block of the first `length` bytes of fd, padded with zeros
// to `padded` bytes.
bool hashBlocks(int fd, std::uint64_t length, std::uint64_t padded, std::vector<std::uint64_t> &hashes) {
    const qsizetype blocks = blockCount(length, padded);
    hashes.resize(size_t(blocks));
    std::vector<char> buffer(size_t(kBlock * kBlocksPerRead));
    for (qsizetype first = 0; first < blocks; first += kBlocksPerRead) {
        const std::uint64_t at = std::uint64_t(first) * kBlock;
        const qsizetype bytes = qsizetype(std::min<std::uint64_t>(std::uint64_t(kBlock * kBlocksPerRead), padded - at));
        if (!readPadded(fd, at, bytes, length, buffer.data()))
            return false;
        for (qsizetype b = 0; b * kBlock < bytes; ++b)
            hashes[size_t(first + b)] = blockHash(buffer.data() + b * kBlock, std::min(kBlock, bytes - b * kBlock));
    }
    return true;
}

bool makeDirectories(const QByteArray &path) {
    for (qsizetype slash = path.indexOf('/', 1);; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash < 0)
            break;
    }
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray journalName(const struct stat &st) {
    return QByteArray::number(qulonglong(st.st_dev), 16) + '-' + QByteArray::number(qulonglong(st.st_ino), 16) +
           ".journal";
}

struct Journal {
    Header header{};
    QByteArray target;
    std::vector<std::uint64_t> oldHashes;
    std::uint64_t dataAt = 0;
};

// Reads and checks a journal: its layout, its length and its hash.
bool readJournal(int fd, Journal &j) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const std::uint64_t size = std::uint64_t(st.st_size);
    Header &h = j.header;
    if (size < sizeof h + 8 || !readPadded(fd, 0, sizeof h, size, reinterpret_cast<char *>(&h)))
        return false;
    constexpr std::uint64_t kLimit = std::uint64_t(1) << 50;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.block != std::uint64_t(kBlock) || h.pathSize == 0 ||
        h.pathSize > 65536 || h.oldSize > kLimit || h.newSize > kLimit)
        return false;
    const std::uint64_t blocks = std::uint64_t(blockCount(h.oldSize, h.newSize));
    j.dataAt = sizeof h + h.pathSize + 8 * blocks;
    if (j.dataAt + h.newSize + 8 != size)
        return false;

    Hasher sum;
    std::vector<char> buffer(size_t(kBlock * kBlocksPerRead));
    for (std::uint64_t at = 0; at < size - 8;) {
        const qsizetype n = qsizetype(std::min<std::uint64_t>(buffer.size(), size - 8 - at));
        if (!readPadded(fd, at, n, size, buffer.data()))
            return false;
        sum.add(buffer.data(), n);
        at += std::uint64_t(n);
    }
    std::uint64_t stored = 0;
    if (!readPadded(fd, size - 8, 8, size, reinterpret_cast<char *>(&stored)) || stored != sum.value())
        return false;

    j.target.resize(qsizetype(h.pathSize));
    j.oldHashes.resize(size_t(blocks));
    return readPadded(fd, sizeof h, qsizetype(h.pathSize), size, j.target.data()) &&
           readPadded(fd, sizeof h + h.pathSize, qsizetype(8 * blocks), size,
                      reinterpret_cast<char *>(j.oldHashes.data()));
}

enum class Outcome { Completed, NoLongerFits, Failed };

// Brings the file open at fd to the journal's new bytes, if it still holds
// what an interrupted write of the journal can leave.
Outcome applyJournal(int journalFd, const Journal &j, int fd) {
    const Header &h = j.header;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Outcome::Failed;
    if (!S_ISREG(st.st_mode) || std::uint64_t(st.st_dev) != h.device || std::uint64_t(st.st_ino) != h.inode)
        return Outcome::NoLongerFits;
    const std::uint64_t length = std::uint64_t(st.st_size);
    if (length != h.oldSize && length != h.newSize)
        return Outcome::NoLongerFits;

    // Every block old or new, but for one at most.
    const std::uint64_t padded = std::max(h.oldSize, h.newSize);
    const qsizetype blocks = blockCount(h.oldSize, h.newSize);
    std::vector<char> file(size_t(kBlock * kBlocksPerRead)), wanted(file.size());
    int neither = 0;
    bool allNew = true;
    for (qsizetype first = 0; first < blocks; first += kBlocksPerRead) {
        const std::uint64_t at = std::uint64_t(first) * kBlock;
        const qsizetype bytes = qsizetype(std::min<std::uint64_t>(file.size(), padded - at));
        if (!readPadded(fd, at, bytes, length, file.data()) ||
            !readPadded(journalFd, j.dataAt + at, bytes, j.dataAt + h.newSize, wanted.data()))
            return Outcome::Failed;
        for (qsizetype b = 0; b * kBlock < bytes; ++b) {
            const qsizetype n = std::min(kBlock, bytes - b * kBlock);
            const char *p = file.data() + b * kBlock;
            const bool isNew = std::memcmp(p, wanted.data() + b * kBlock, size_t(n)) == 0;
            allNew = allNew && isNew;
            if (!isNew && blockHash(p, n) != j.oldHashes[size_t(first + b)] && ++neither > 1)
                return Outcome::NoLongerFits;
        }
    }
    if (allNew && length == h.newSize)
        return Outcome::Completed;

    if (h.newSize > length && ::posix_fallocate(fd, off_t(length), off_t(h.newSize - length)) != 0)
        return Outcome::Failed;
    for (std::uint64_t at = 0; at < h.newSize;) {
        const qsizetype n = qsizetype(std::min<std::uint64_t>(wanted.size(), h.newSize - at));
        if (!readPadded(journalFd, j.dataAt + at, n, j.dataAt + h.newSize, wanted.data()) ||
            writeAllAt(fd, wanted.data(), n, off_t(at)) != 0)
            return Outcome::Failed;
        at += std::uint64_t(n);
    }
    if (length > h.newSize && ::ftruncate(fd, off_t(h.newSize)) != 0)
        return Outcome::Failed;
    return ::fsync(fd) == 0 ? Outcome::Completed : Outcome::Failed;
}

// Completes the journal `name` in dir. heldTarget is the open and locked file
// when the caller is about to rewrite it itself, else -1.
void completeJournal(const QByteArray &dir, const QByteArray &name, int heldTarget) {
    const QByteArray path = dir + '/' + name;
    const int journalFd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (journalFd < 0)
        return;
    struct stat st {};
    // A writer at work holds the lock; a journal already removed is done.
    if (::flock(journalFd, LOCK_EX | LOCK_NB) != 0 || ::fstat(journalFd, &st) != 0 || st.st_nlink == 0 ||
        st.st_uid != ::geteuid()) {
        ::close(journalFd);
        return;
    }
    Journal j;
    Outcome outcome = Outcome::NoLongerFits; // a torn journal goes
    if (readJournal(journalFd, j)) {
        int fd = heldTarget;
        struct stat now {};
        if (fd >= 0) {
            outcome = applyJournal(journalFd, j, fd);
        } else if (::stat(j.target.constData(), &now) != 0) {
            outcome = errno == ENOENT || errno == ENOTDIR ? Outcome::NoLongerFits : Outcome::Failed;
        } else if (std::uint64_t(now.st_dev) != j.header.device || std::uint64_t(now.st_ino) != j.header.inode) {
            outcome = Outcome::NoLongerFits; // another file has taken its name
        } else {
            fd = ::open(j.target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                outcome = errno == ENOENT ? Outcome::NoLongerFits : Outcome::Failed;
            else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                outcome = Outcome::Failed; // being rewritten now: its writer completes it
            else
                outcome = applyJournal(journalFd, j, fd);
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (outcome != Outcome::Failed && ::unlink(path.constData()) == 0)
        syncDirectory(dir);
    ::close(journalFd);
}

// The user's state directory, or where the user has none that can be
// written, a directory of the user's own in /tmp: it outlives a kill, and
// nobody else can put a journal into it.
QByteArray usableJournalDirectory() {
    const QByteArray dir = journalDirectory();
    if (!dir.isEmpty() && makeDirectories(dir) && ::faccessat(AT_FDCWD, dir.constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return dir;
    const QByteArray fallback = fallbackJournalDirectory();
    (void)::mkdir(fallback.constData(), 0700);
    struct stat st {};
    if (::lstat(fallback.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) == 0)
        return fallback;
    return {};
}

bool isJournalName(const char *name) {
    const size_t n = std::strlen(name);
    return n > 8 && name[0] != '.' && std::strcmp(name + n - 8, ".journal") == 0;
}

// Writes the journal of a write of content over fd, the file target (as
// fstat gave it in st), as name in dir, and keeps it open in journalFd,
// which holds its lock until the write is done. Gives why it could not, or an
// empty text.
QString keepJournal(int fd, const struct stat &st, const QByteArray &target, const QByteArray &content,
                    const QByteArray &dir, const QByteArray &name, int &journalFd) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.device = std::uint64_t(st.st_dev);
    h.inode = std::uint64_t(st.st_ino);
    h.oldSize = std::uint64_t(st.st_size);
    h.newSize = std::uint64_t(content.size());
    h.block = kBlock;
    h.pathSize = std::uint64_t(target.size());
    std::vector<std::uint64_t> hashes;
    if (!hashBlocks(fd, h.oldSize, std::max(h.oldSize, h.newSize), hashes))
        return reasonOf(errno ? errno : EIO);

    const auto writeJournal = [&](int jfd) {
        Hasher sum;
        off_t at = 0;
        const auto put = [&](const char *p, qsizetype n) {
            sum.add(p, n);
            const int error = writeAllAt(jfd, p, n, at);
            at += off_t(n);
            return error;
        };
        int error = put(reinterpret_cast<const char *>(&h), sizeof h);
        if (!error)
            error = put(target.constData(), target.size());
        if (!error)
            error = put(reinterpret_cast<const char *>(hashes.data()), qsizetype(hashes.size() * 8));
        if (!error)
            error = put(content.constData(), content.size());
        const std::uint64_t total = sum.value();
        if (!error)
            error = writeAllAt(jfd, reinterpret_cast<const char *>(&total), 8, at);
        return error;
    };
    if (const int error = createFileThroughTemporary(dir, name, S_IRUSR | S_IWUSR, writeJournal, &journalFd))
        return QStringLiteral("Cannot create the journal \"%1/%2\". %3")
            .arg(QString::fromLocal8Bit(dir), QString::fromLocal8Bit(name), reasonOf(error));
    return QString();
}

} // namespace

void setInPlaceStepHook(InPlaceStepHook hook) { gStepHook = hook; }

QByteArray journalDirectory() {
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    if (state.startsWith('/'))
        return state + "/Kivo_Vovo";
    const QByteArray home = qgetenv("HOME");
    if (home.startsWith('/'))
        return home + "/.local/state/Kivo_Vovo";
    return {};
}

QByteArray fallbackJournalDirectory() { return "/tmp/Kivo_Vovo-state-" + QByteArray::number(qulonglong(::geteuid())); }

void completeInterruptedWrites() {
    for (const QByteArray &dir : {journalDirectory(), fallbackJournalDirectory()}) {
        if (dir.isEmpty())
            continue;
        DIR *d = ::opendir(dir.constData());
        if (!d)
            continue;
        std::vector<QByteArray> names;
        while (const dirent *e = ::readdir(d))
            if (isJournalName(e->d_name))
                names.emplace_back(e->d_name);
        ::closedir(d);
        for (const QByteArray &name : names)
            completeJournal(dir, name, -1);
        // A journal whose writer was killed before its rename never counted.
        removeLeftoverTemporariesIn(dir);
    }
}

QString rewriteInPlace(const QByteArray &target, const QByteArray &content) {
    const int fd = ::open(target.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    int journalFd = -1;
    QByteArray dir, name;
    const auto failWith = [&](const QString &reason) {
        if (journalFd >= 0)
            ::close(journalFd);
        ::close(fd);
        return reason;
    };
    // One writer of this program at a time; waiting is short.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failWith(reasonOf(errno));
    if (!S_ISREG(st.st_mode))
        return failWith(QStringLiteral("Not a regular file"));

    dir = usableJournalDirectory();
    if (dir.isEmpty())
        return failWith(QStringLiteral("No directory for the journal of the write: %1")
                            .arg(QString::fromLocal8Bit(journalDirectory())));
    name = journalName(st);
    // An earlier write of this file that was interrupted is completed first.
    completeJournal(dir, name, fd);
    removeLeftoverTemporariesIn(dir);
    if (::fstat(fd, &st) != 0)
        return failWith(reasonOf(errno));

    if (const QString reason = keepJournal(fd, st, target, content, dir, name, journalFd); !reason.isEmpty())
        return failWith(reason);
    step(InPlaceStep::JournalKept);

    const QByteArray journal = dir + '/' + name;
    const off_t oldSize = st.st_size;
    const off_t newSize = off_t(content.size());
    // Grown first: no space or size limit can fail the write once bytes
    // change. Nothing has changed when that fails, so the journal goes.
    if (newSize > oldSize) {
        if (const int error = ::posix_fallocate(fd, oldSize, newSize - oldSize)) {
            (void)::ftruncate(fd, oldSize);
            ::unlink(journal.constData());
            return failWith(reasonOf(error));
        }
    }
    step(InPlaceStep::Grown);
    for (qsizetype at = 0; at < content.size(); at += kInPlaceChunk) {
        const qsizetype n = std::min(kInPlaceChunk, content.size() - at);
        if (const int error = writeAllAt(fd, content.constData() + at, n, off_t(at)))
            return failWith(reasonOf(error)); // the journal completes it later
        step(InPlaceStep::ChunkWritten);
    }
    step(InPlaceStep::Written);
    if (newSize < oldSize && ::ftruncate(fd, newSize) != 0)
        return failWith(reasonOf(errno));
    if (::fsync(fd) != 0)
        return failWith(reasonOf(errno));
    step(InPlaceStep::Done);
    if (::unlink(journal.constData()) == 0)
        syncDirectory(dir);
    return failWith(QString());
}

} // namespace kivo
