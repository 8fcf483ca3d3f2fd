/*
 * Answers picture requests from a table keyed by native path, checking the file's identity on disk
 * before each answer and decoding again only when it differs.
 */
#include "editor/PictureLoadCache.h"

#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <QFile>

#include <sys/stat.h>

namespace kivo {

std::optional<BmpPicture> PictureLoadCache::picture(const QByteArray &path) {
    const QString native = nativePath(path);
    struct stat st;
    if (::stat(QFile::encodeName(native).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        entries_.remove(native);
        return std::nullopt;
    }
    // Taken before the read: if the file is replaced in between, the entry carries the old
    // identity and the next request decodes again.
    const Identity id{std::int64_t(st.st_size), std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
                      std::uint64_t(st.st_ino), std::uint64_t(st.st_dev)};
    auto it = entries_.find(native);
    if (it != entries_.end() && it->id == id)
        return it->picture;
    Entry e{id, std::nullopt};
    try {
        // The file can vanish after the stat, in which case nothing is decoded.
        const std::optional<QByteArray> bytes = readFileIfExists(path);
        if (bytes) {
            ++decodes_;
            e.picture = BmpReader::read(*bytes);
        }
    } catch (const PlatformError &) {
        // A picture cut short, in a foreign format or unreadable does not
        // load; it is marked faulty, never reported at every edit.
        e.picture.reset();
    }
    // Failures are stored too, so an unchanged faulty file is not read again.
    entries_.insert(native, e);
    return e.picture;
}

void PictureLoadCache::clear() {
    entries_.clear();
    decodes_ = 0;
}

PictureLoadCache &pictureLoadCache() {
    static PictureLoadCache cache;
    return cache;
}

} // namespace kivo
