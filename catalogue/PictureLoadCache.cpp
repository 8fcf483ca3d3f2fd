#include "catalogue/PictureLoadCache.h"

#include "catalogue/WagonPicture.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {

PictureLoadCache::Identity PictureLoadCache::Identity::of(const struct stat &st) {
    return {std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
            std::uint64_t(st.st_ino), std::uint64_t(st.st_dev)};
}

namespace {
// Whether someone besides the cache holds the pixels of image: a copy of a
// QImage shares them until either side writes.
bool heldElsewhere(const QImage &image) { return !image.isNull() && !image.isDetached(); }
} // namespace

PictureLoadCache::~PictureLoadCache() {
    if (notifyFd_ >= 0)
        ::close(notifyFd_);
}

void PictureLoadCache::beginPass(const QByteArray &dirNative) {
    // A picture that nobody took since the pass before is let go; one that
    // was decoded or taken since is kept for one more pass. A picture whose
    // pixels are still shared by a taker (the preview strip's pictures) costs
    // no memory of its own and stays too, so that a copy of the strip or its
    // build after a few edits takes it instead of decoding the file again.
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (!it->used && !shown_.contains(it.key()) && !(it->picture && heldElsewhere(it->picture->image)))
            it->picture.reset();
        it->used = false;
    }
    if (notifyFd_ < 0)
        notifyFd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (notifyFd_ < 0) {
        trusted_ = false;
        return;
    }
    bool changed = false;
    // Every report since the last pass: any change in the directory (or of
    // the directory itself) means the files must be looked at again.
    alignas(struct inotify_event) char buf[4096];
    for (;;) {
        const ssize_t n = ::read(notifyFd_, buf, sizeof buf);
        if (n <= 0)
            break;
        changed = true;
        for (ssize_t off = 0; off < n;) {
            const auto *ev = reinterpret_cast<const struct inotify_event *>(buf + off);
            if (ev->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW))
                if (ev->wd == watch_ || (ev->mask & IN_Q_OVERFLOW)) {
                    if (watch_ >= 0 && !(ev->mask & IN_IGNORED))
                        ::inotify_rm_watch(notifyFd_, watch_);
                    watch_ = -1;
                }
            off += ssize_t(sizeof(struct inotify_event)) + ev->len;
        }
    }
    if (watch_ < 0 || watchedDir_ != dirNative) {
        if (watch_ >= 0)
            ::inotify_rm_watch(notifyFd_, watch_);
        watchedDir_ = dirNative;
        watch_ = ::inotify_add_watch(notifyFd_, dirNative.constData(),
                                     IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                         IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF);
        changed = true;
    }
    if (changed || watch_ < 0)
        ++generation_;
    trusted_ = watch_ >= 0;
}

const PictureLoadCache::Entry *PictureLoadCache::lookup(int dirFd, const char *statName,
                                                        const QByteArray &encodedNative, const QByteArray &path) {
    if (trusted_ && dirFd != AT_FDCWD) {
        // Unchanged since this generation's look, as the watch reports.
        auto it = entries_.find(encodedNative);
        if (it != entries_.end() && it->verified == generation_)
            return it->id.size >= 0 ? &*it : nullptr;
    }
    struct stat st;
    if (::fstatat(dirFd, statName, &st, 0) != 0 || !S_ISREG(st.st_mode)) {
        // Remembered as missing for the rest of this generation.
        Entry &missing = entries_[encodedNative];
        missing = Entry{};
        missing.verified = generation_;
        return nullptr;
    }
    const Identity id = Identity::of(st);
    auto it = entries_.find(encodedNative);
    if (it != entries_.end() && it->id == id) {
        it->verified = generation_;
        return &*it;
    }
    Entry e{id, false, true, std::nullopt, generation_, {}};
    try {
        // Headers first, then only what the picture needs.
        ++decodes_;
        e.picture = readPictureFile(path, true);
    } catch (const PlatformError &) {
        // A picture cut short, in a foreign format or unreadable does not
        // load; it is marked faulty, never reported at every edit.
        e.picture.reset();
    }
    e.loads = e.picture.has_value();
    return &*entries_.insert(encodedNative, e);
}

bool PictureLoadCache::loads(const QByteArray &path) {
    const QByteArray native = QFile::encodeName(nativePath(path));
    return loads(native, path);
}

bool PictureLoadCache::loads(const QByteArray &encodedNative, const QByteArray &path) {
    const Entry *e = lookup(AT_FDCWD, encodedNative.constData(), encodedNative, path);
    return e && e->loads;
}

bool PictureLoadCache::loadsAt(int dirFd, const QByteArray &baseName, const QByteArray &encodedNative,
                               const QByteArray &path) {
    const Entry *e = lookup(dirFd, baseName.constData(), encodedNative, path);
    return e && e->loads;
}

std::optional<BmpPicture> PictureLoadCache::decodedPicture(const QByteArray &path) {
    if (entries_.isEmpty())
        return std::nullopt;
    const QByteArray native = QFile::encodeName(nativePath(path));
    auto it = entries_.find(native);
    if (it == entries_.end() || !it->picture)
        return std::nullopt;
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !(it->id == Identity::of(st))) {
        it->picture.reset();
        return std::nullopt;
    }
    // The pixels are shared, not copied, with whoever takes them.
    it->used = true;
    rememberShown(native);
    return it->picture;
}

void PictureLoadCache::keepShown(const QByteArray &path, const BmpPicture &picture) {
    const QByteArray native = QFile::encodeName(nativePath(path));
    struct stat st;
    if (::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return;
    Entry &e = entries_[native];
    const Identity id = Identity::of(st);
    if (!(e.id == id))
        e = Entry{id, true, true, std::nullopt, 0, {}}; // looked at again at the next pass
    e.loads = true;
    e.used = true;
    e.picture = picture;
    rememberShown(native);
}

void PictureLoadCache::rememberShown(const QByteArray &encodedNative) {
    shown_.removeOne(encodedNative);
    shown_.prepend(encodedNative);
    if (shown_.size() > kShownKept)
        shown_.removeLast();
}

void PictureLoadCache::clear() {
    entries_.clear();
    shown_.clear();
    decodes_ = 0;
    ++generation_;
}

PictureLoadCache &pictureLoadCache() {
    static PictureLoadCache cache;
    return cache;
}

} // namespace kivo
