#pragma once
// Whether a wagon picture loads, answered from what was learnt the last time
// the same file was read. A file is the same while its path, size,
// modification time and inode are; any change (a picture replaced, removed or
// touched on disk) is seen at the next question. The decoded picture is kept
// too, so the marks, the picture area and the strip decode a file once.
#include "platform/BmpReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace kivo {

class PictureLoadCache {
  public:
    // The picture at a Windows-style path when it loads: the file exists, can
    // be read and is a bitmap that the reader decodes whole. A missing file,
    // one that ends early and one in a foreign format give nothing.
    std::optional<BmpPicture> picture(const QByteArray &path);
    bool loads(const QByteArray &path) { return picture(path).has_value(); }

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
    };
    struct Entry {
        Identity id;
        std::optional<BmpPicture> picture;
    };
    QHash<QString, Entry> entries_;
    std::int64_t decodes_ = 0;
};

// The cache of the run.
PictureLoadCache &pictureLoadCache();

} // namespace kivo
