// The cache of whether a picture loads: a change on disk (replaced, changed
// in place, removed, a foreign format) is seen at the next pass, and an
// unchanged file is decoded once.
#include "catalogue/PictureLoadCache.h"

#include "platform/Ansi.h"
#include "tools/fixtures/BmpWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kivo;

namespace {

QByteArray bitmap(int w, QRgb c) {
    QImage img(w, 6, QImage::Format_RGB32);
    img.fill(c);
    return fixtures::writeBmp(img, {24});
}

void put(const QString &path, const QByteArray &bytes, bool inPlace = false) {
    QFile f(path);
    ASSERT_TRUE(f.open(inPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class PassOverDir {
  public:
    PassOverDir(PictureLoadCache &c, const QString &dir) : native_(QFile::encodeName(dir)) {
        fd_ = ::open(native_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        c.beginPass(native_);
    }
    ~PassOverDir() { ::close(fd_); }
    bool loads(PictureLoadCache &c, const QString &name) {
        const QByteArray base = QFile::encodeName(name);
        return c.loadsAt(fd_, base, native_ + "/" + base, toAnsi(QString::fromLocal8Bit(native_) + "/" + name));
    }

  private:
    QByteArray native_;
    int fd_ = -1;
};

TEST(PictureLoadCache, ChangesOnDiskAreSeenAtTheNextPassAndUnchangedFilesDecodeOnce) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    PictureLoadCache cache;
    put(dir + "/a.BMP", bitmap(8, qRgb(1, 2, 3)));
    put(dir + "/b.BMP", "\x89PNG\r\n\x1a\n not a bitmap");
    struct Step {
        const char *what;
        std::function<void()> change;
        bool a, b;
        int decodes; // total after the pass
    } steps[] = {
        {"first look", [] {}, true, false, 2},
        {"nothing changed", [] {}, true, false, 2},
        {"a cut short in place", [&] { put(dir + "/a.BMP", bitmap(8, qRgb(1, 2, 3)).left(30), false); }, false, false,
         3},
        {"b made a bitmap", [&] { put(dir + "/b.BMP", bitmap(9, qRgb(4, 5, 6))); }, false, true, 4},
        {"a sound again, same size, in place", [&] { put(dir + "/a.BMP", bitmap(8, qRgb(9, 9, 9)), true); }, true, true,
         5},
        {"b removed", [&] { QFile::remove(dir + "/b.BMP"); }, true, false, 5},
        {"b back under another inode",
         [&] {
             put(dir + "/b.new", bitmap(9, qRgb(7, 7, 7)));
             QFile::rename(dir + "/b.new", dir + "/b.BMP");
         },
         true, true, 6},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        PassOverDir pass(cache, dir);
        EXPECT_EQ(pass.loads(cache, "a.BMP"), s.a);
        EXPECT_EQ(pass.loads(cache, "b.BMP"), s.b);
        EXPECT_EQ(pass.loads(cache, "a.BMP"), s.a);
        EXPECT_EQ(cache.decodes(), s.decodes);
    }
    // The plain question by Windows-style path agrees.
    EXPECT_TRUE(cache.loads(toAnsi(dir) + "\\A.bmp"));
    EXPECT_FALSE(cache.loads(toAnsi(dir) + "\\missing.bmp"));
}

// A decoded picture stays across the passes while a taker holds its pixels
// (as the preview strip's pictures do), with no file read again, and is let
// go at the second pass after the last taker let it go. Eight pictures taken
// after it put it out of the few shown last, which stay anyway.
TEST(PictureLoadCache, APictureIsKeptWhileATakerHoldsItsPixels) {
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    PictureLoadCache cache;
    QStringList names = {"held.bmp", "free.bmp"};
    for (int i = 0; i < 8; ++i)
        names << QStringLiteral("shown%1.bmp").arg(i);
    for (int i = 0; i < names.size(); ++i)
        put(dir + "/" + names[i], bitmap(8 + i, qRgb(10 * i, 20, 30)));
    auto path = [&](const QString &name) { return toAnsi(dir) + "\\" + toAnsi(name); };
    auto pass = [&] {
        PassOverDir p(cache, dir);
        for (const QString &name : names)
            EXPECT_TRUE(p.loads(cache, name));
    };
    auto takeTheEightOthers = [&] {
        for (int i = 2; i < names.size(); ++i)
            EXPECT_TRUE(cache.decodedPicture(path(names[i])));
    };
    pass();
    QImage pixels = cache.decodedPicture(path("held.bmp")).value().image;
    takeTheEightOthers();
    for (int i = 0; i < 4; ++i)
        pass();
    EXPECT_EQ(cache.decodes(), names.size());
    std::optional<BmpPicture> again = cache.decodedPicture(path("held.bmp"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image.constBits(), pixels.constBits()) << "the same pixels, not a new decode";
    EXPECT_EQ(again->image.size(), QSize(8, 6));
    EXPECT_FALSE(cache.decodedPicture(path("free.bmp"))) << "decoded for a pass, taken by nobody";
    // Let go by every taker: gone after two passes.
    pixels = QImage();
    again.reset();
    takeTheEightOthers();
    pass();
    pass();
    EXPECT_FALSE(cache.decodedPicture(path("held.bmp")));
    EXPECT_EQ(cache.decodes(), names.size());
}

} // namespace
