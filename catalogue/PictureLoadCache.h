#pragma once
// Whether a wagon picture loads, answered from what was learnt the last time
// the same file was read. A file is the same while its path, size,
// modification time and inode are; any change (a picture replaced, removed or
// touched on disk) is seen at the next question. The picture decoded for the
// answer (in the screen's format, pure green transparent) is kept while it is
// used (decoded or taken since the pass before) and while a taker still holds
// its pixels (the preview strip's pictures share them), so that loading a
// train decodes each of its pictures once, for the marks, the strip, the
// picture area and a copy of the train together.
#include "platform/BmpReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

struct stat;

namespace kivo {

class PictureLoadCache {
  public:
    PictureLoadCache() = default;
    ~PictureLoadCache();
    PictureLoadCache(const PictureLoadCache &) = delete;
    PictureLoadCache &operator=(const PictureLoadCache &) = delete;

    // The picture at a Windows-style path when it loads: the file exists, can
    // be read and is a bitmap that the reader decodes whole. A missing file,
    // one that ends early and one in a foreign format give nothing.
    bool loads(const QByteArray &path);
    // The picture decoded for the last answer about path (its pixels shared):
    // nothing when a new pass dropped it or the file changed since. Never
    // reads the file itself.
    std::optional<BmpPicture> decodedPicture(const QByteArray &path);
    // Keeps picture, just read from path for showing, for the showings that
    // follow: the few pictures shown last stay while their files are
    // unchanged, whatever the passes let go.
    void keepShown(const QByteArray &path, const BmpPicture &picture);

    // The same for a file whose native path (encoded for the file system,
    // QFile::encodeName) the caller keeps because it asks about it again and
    // again: one stat when the file is unchanged. path is the Windows-style
    // path it was resolved from.
    bool loads(const QByteArray &encodedNative, const QByteArray &path);
    // The same with the file's directory open as dirFd (an O_PATH descriptor
    // of encodedNative's directory) and its encoded base name, which spares
    // the walk along the whole path for each of many files of one directory.
    bool loadsAt(int dirFd, const QByteArray &baseName, const QByteArray &encodedNative, const QByteArray &path);

    // Starts a pass (letting go the pictures unused since the pass before) over many files of the directory dirNative
    // (encoded native path): while the system reports no change in that directory since the last pass, a file that was
    // looked at then is not looked at again. Without such reports every file is looked at each time.
    void beginPass(const QByteArray &dirNative);

    // The pass in force: it changes at each pass that may see a file
    // otherwise than the pass before did (a change reported in the watched
    // directory, another directory, no watch, a clear).
    std::uint64_t passGeneration() const { return generation_; }
    // Whether every file of the watched directory that was looked at in the
    // pass generation is still as it was then.
    bool watchedPassUnchanged(std::uint64_t generation) const { return trusted_ && generation_ == generation; }

    // How many files were decoded since the cache was made or cleared.
    std::int64_t decodes() const { return decodes_; }
    void clear();

  private:
    struct Identity {
        std::int64_t size = -1;
        std::int64_t mtimeNs = 0;
        std::uint64_t inode = 0;
        std::uint64_t device = 0;
        bool operator==(const Identity &) const = default;
        // The identity of the file that st describes.
        static Identity of(const struct stat &st);
    };
    struct Entry {
        Identity id;
        bool loads = false;
        bool used = true;                  // decoded or taken since the last pass began
        std::optional<BmpPicture> picture; // kept while it is used
        std::uint64_t verified = 0;        // the pass generation of the last look
        QByteArray dir;                    // the directory it was looked at through
    };
    int notifyFd_ = -1;
    int watch_ = -1;
    QByteArray watchedDir_;
    std::uint64_t generation_ = 1;
    bool trusted_ = false; // the current pass may skip files looked at in it
    // Looks the file up by its encoded native path; path is its
    // Windows-style path for reading it.
    const Entry *lookup(int dirFd, const char *statName, const QByteArray &encodedNative, const QByteArray &path);
    QHash<QByteArray, Entry> entries_;
    // The encoded native paths of the pictures shown last, the latest first.
    static constexpr int kShownKept = 8;
    QList<QByteArray> shown_;
    void rememberShown(const QByteArray &encodedNative);
    std::int64_t decodes_ = 0;
};

// The cache of the run.
PictureLoadCache &pictureLoadCache();

} // namespace kivo
