// Loading wagon pictures, their facts, the three scales, the placing of a
// picture in a picture area, and pure green as the transparent colour.
#include "WagonDirFixture.h"

#include "catalogue/PictureAreaWidget.h"
#include "catalogue/PictureFacts.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/PicturesGui.h"
#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "catalogue/WagonPicture.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"
#include "tools/fixtures/BmpWriter.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kivo;
using namespace kivo::fixtures;

namespace {

// A picture of many colours with pure green in its top left corner.
QImage picture(int w, int h, int colours = 256) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The colour depends on i alone, so a picture has no more than the given number of
            // colours, plus the green. At (1, 0), i is 7 and the colour is (0, 72, 248).
            const int i = (x * 7 + y * 13) % colours;
            img.setPixel(x, y, qRgb((i * 37) & 0xF8, (i * 11) & 0xF8, 255 - i));
        }
    // No other pixel is pure green with up to 256 colours: blue is 0 just for i = 255, and there
    // red is 216. Tests can therefore rely on the neighbours being opaque.
    img.setPixel(0, 0, qRgb(0, 255, 0));
    return img;
}

// GoogleTest builds the fixture anew for each test, so the catalogue starts empty and the first
// row added has position 0. The rows name a wagon file that is not written here, since loading a
// picture needs just the row.
class PicturesTest : public ::testing::Test {
  protected:
    // A catalogue row of its own for every picture name.
    int addRow(const QByteArray &bitmap, const QByteArray &name = "Coach") {
        WagonRecord r;
        r.Info.Name = name;
        r.Info.Bitmap = bitmap;
        r.Info.FileName = name + ".wgn";
        // A field that differs from the default, so that comparing whole records shows whether the
        // row was really copied.
        r.Info.Passagier = true;
        dir.k().WagonTable.push_back(r);
        dir.k().WagonCount = std::uint16_t(dir.k().WagonTable.size());
        dir.k().WagonListBox.append(r.Info.Name);
        dir.k().DescrListBox.append(r.Info.FileName);
        // The position of the new row, ready to be passed to LoadWagonPicture.
        return int(dir.k().WagonTable.size()) - 1;
    }

    test::WagonDirFixture dir;
    WagonImageWidget image;
};

} // namespace

TEST_F(PicturesTest, LoadedPictureShowsWithItsFacts) {
    // The depth in the facts is not simply the one in the file. A file of 16 bits per pixel counts
    // as 15 when it has five bits for each colour, with or without bit fields, and as 16 in the
    // layout of c16.bmp.
    struct Case {
        const char *file;
        QSize size;
        BmpOptions options;
        QByteArray facts;
    } cases[] = {
        {"c8.bmp", {97, 49}, {8}, "97 x 49 x 8 bpp"},
        {"c24.bmp", {120, 60}, {24}, "120 x 60 x 24 bpp"},
        {"c15.bmp", {40, 20}, {16}, "40 x 20 x 15 bpp"},
        {"c15f.bmp", {40, 20}, {16, BmpHeader::V4_108, BmpCompression::BitFields}, "40 x 20 x 15 bpp"},
        {"c16.bmp", {40, 20}, {16, BmpHeader::Info40, BmpCompression::BitFields, false, true}, "40 x 20 x 16 bpp"},
        {"c32.bmp", {41, 21}, {32, BmpHeader::V5_124, BmpCompression::None, true}, "41 x 21 x 32 bpp"},
        {"c4.bmp", {33, 9}, {4, BmpHeader::Info40, BmpCompression::Rle4}, "33 x 9 x 4 bpp"},
        {"c1.bmp", {17, 5}, {1, BmpHeader::Core12}, "17 x 5 x 1 bpp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        dir.write(c.file, writeBmp(picture(c.size.width(), c.size.height()), c.options));
        const int row = addRow(c.file);
        WagonInfo info;
        // A value that must vanish: loading replaces the whole record and does not merely add the
        // facts.
        info.Name = "left over";
        image.hide();
        ASSERT_TRUE(LoadWagonPicture(&image, row, info));
        EXPECT_TRUE(image.shown());
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(info.PictureFacts, c.facts);
        // The expected record is the catalogue row plus the facts.
        WagonInfo expected = dir.k().WagonTable[std::size_t(row)].Info;
        expected.PictureFacts = c.facts;
        EXPECT_EQ(info, expected);
        // The facts go to the caller's record, and the row in the catalogue stays without them.
        EXPECT_TRUE(dir.k().WagonTable[std::size_t(row)].Info.PictureFacts.isEmpty());
    }
}

// The disk has the name in capitals and the row has it in small letters, which on Linux are two
// different names, so the folder has to be searched.
TEST_F(PicturesTest, PictureNameIsMatchedWithoutRegardToCase) {
    dir.write("COACH2.BMP", writeBmp(picture(10, 10), {24}));
    WagonInfo info;
    EXPECT_TRUE(LoadWagonPicture(&image, addRow("coach2.bmp"), info));
}

// A position outside the catalogue is refused before info is touched. That differs from a picture
// that fails to load, where info has already been filled from the row.
TEST_F(PicturesTest, NegativePositionHidesAndLeavesInfoUntouched) {
    dir.write("a.bmp", writeBmp(picture(10, 10), {24}));
    WagonInfo info;
    ASSERT_TRUE(LoadWagonPicture(&image, addRow("a.bmp"), info));
    const WagonInfo before = info;
    for (int index : {-1, -2, 1}) { // 1 lies beyond the one-row catalogue
        SCOPED_TRACE(index);
        image.show();
        EXPECT_FALSE(LoadWagonPicture(&image, index, info));
        EXPECT_FALSE(image.shown());
        EXPECT_EQ(info, before);
    }
}

TEST_F(PicturesTest, PicturesThatDoNotLoadHideTheImage) {
    const QByteArray good = writeBmp(picture(30, 12), {24});
    // A row of 30 pixels takes 90 bytes and 2 of padding. Taking 5 bytes off the end therefore
    // cuts into the last pixel and not just into the padding.
    dir.write("cut.bmp", good.chopped(5));
    // Ten bytes are fewer than the 14 of the file header, so the size of the picture cannot even
    // be read.
    dir.write("short.bmp", good.left(10));
    const QByteArray rle = writeBmp(picture(30, 12, 16), {4, BmpHeader::Info40, BmpCompression::Rle4});
    // Here the headers are whole and the compressed rows break off halfway.
    dir.write("cutrle.bmp", rle.left(rle.size() / 2));
    for (const QByteArray &bitmap : {QByteArray(), QByteArray("missing.bmp"), QByteArray("cut.bmp"),
                                     QByteArray("short.bmp"), QByteArray("cutrle.bmp")}) {
        SCOPED_TRACE(bitmap.toStdString());
        const int row = addRow(bitmap, "Row" + bitmap);
        WagonInfo info;
        image.show();
        EXPECT_FALSE(LoadWagonPicture(&image, row, info));
        EXPECT_FALSE(image.shown());
        // Info holds the wagon's data even so, so a caller can still name the wagon whose picture
        // is missing.
        EXPECT_EQ(info, dir.k().WagonTable[std::size_t(row)].Info); // the row, facts empty
    }
}

// A file of no bytes is a case of its own: it loads, while the ten bytes of short.bmp in the test
// above do not. Its facts have no depth, because a depth of 0 is left out.
TEST_F(PicturesTest, EmptyFileIsAnEmptyShownPicture) {
    dir.write("empty.bmp", QByteArray());
    WagonInfo info;
    image.hide();
    EXPECT_TRUE(LoadWagonPicture(&image, addRow("empty.bmp"), info));
    EXPECT_TRUE(image.shown());
    EXPECT_EQ(image.size(), QSize(0, 0));
    EXPECT_EQ(info.PictureFacts, "0 x 0");
}

// A file in another format is reported by an exception and not by a false result, so a caller has
// to be ready for both. The 64 bytes after the signature keep the file from being refused merely
// for being short.
TEST_F(PicturesTest, ForeignFormatIsNotHandledHere) {
    dir.write("gif.bmp", QByteArray("GIF89a") + QByteArray(64, '\1'));
    WagonInfo info;
    const int row = addRow("gif.bmp");
    // Handlers are tried in the order they are written, so the one for cut-short files has to
    // stand before the general one to tell the two apart.
    try {
        LoadWagonPicture(&image, row, info);
        FAIL() << "no error";
    } catch (const StreamReadError &) {
        FAIL() << "taken for a cut-short file";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Bitmap image is not valid"));
    }
}

TEST(PictureFacts, CutToTwentyCharactersAtEachStep) {
    // "16384 x 16384 x 32 bpp" has 22 characters and loses its last two. A cut may also end on a
    // blank, which stays, as in "-2147483648 x 1 x 8 ". The smallest int is written as a
    // subtraction because 2147483648 itself does not fit an int.
    struct Case {
        int w, h, depth;
        QByteArray facts;
    } cases[] = {
        {120, 60, 24, "120 x 60 x 24 bpp"},
        {0, 0, 0, "0 x 0"},
        {600, 60, 0, "600 x 60"},
        {16384, 16384, 32, "16384 x 16384 x 32 b"},
        {1234567890, 1234567890, 8, "1234567890 x 1234567"},
        {2147483647, 2147483647, 0, "2147483647 x 2147483"},
        {-5, 7, 1, "-5 x 7 x 1 bpp"},
        {-2147483647 - 1, 1, 8, "-2147483648 x 1 x 8 "},
        {9, 8, -16, "9 x 8 x -16 bpp"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(makePictureFacts(c.w, c.h, c.depth), c.facts);
}

TEST(WagonImage, PureGreenIsTransparentAtEveryDepth) {
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(0, 255, 0));
    // With five bits a colour, 255 becomes 31 and 240 becomes 30. The two greens stay apart even
    // there, and a comparison with pure green must not take in this one.
    img.setPixel(1, 0, qRgb(0, 240, 0)); // nearly green, also at 16 bpp
    img.setPixel(2, 0, qRgb(255, 255, 255));
    img.setPixel(3, 0, qRgb(0, 0, 0));
    const BmpOptions layouts[] = {{8}, {4, BmpHeader::Info40, BmpCompression::Rle4}, {16}, {24}, {32}};
    for (const BmpOptions &o : layouts) {
        SCOPED_TRACE(o.bitsPerPixel);
        WagonImageWidget w;
        // Set before the picture is given, so the picture has to be made transparent as it
        // arrives.
        w.setTransparent(true);
        w.setPicture(BmpReader::read(writeBmp(img, o)).image);
        const QImage shown = w.pixmap().toImage();
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 255);
        // qRgb gives full alpha, so this checks that white is opaque as well as unchanged.
        EXPECT_EQ(shown.pixel(2, 0), qRgb(255, 255, 255));
        EXPECT_EQ(shown.pixel(3, 0), qRgb(0, 0, 0));
        // The green comes back without the picture being set again, so switching transparency on
        // must not destroy the colour.
        w.setTransparent(false);
        EXPECT_EQ(w.pixmap().toImage().pixel(0, 0), qRgb(0, 255, 0));
    }
}

TEST(WagonImage, LoadedPictureIsDrawnTransparently) {
    test::WagonDirFixture dir;
    dir.write("g.bmp", writeBmp(picture(8, 8), {8}));
    WagonRecord r;
    r.Info.Name = "G";
    r.Info.Bitmap = "g.bmp";
    dir.k().WagonTable.push_back(r);
    dir.k().WagonCount = 1;
    WagonImageWidget w;
    WagonInfo info;
    ASSERT_TRUE(LoadWagonPicture(&w, 0, info));
    // Nothing here asks the widget for transparency, so loading has to switch it on by itself.
    EXPECT_TRUE(w.transparent());
    EXPECT_EQ(qAlpha(w.pixmap().toImage().pixel(0, 0)), 0);
    // The neighbour at (1, 0) has the colour (0, 72, 248) and must stay opaque.
    EXPECT_EQ(qAlpha(w.pixmap().toImage().pixel(1, 0)), 255);
}

// Sizes are divided as whole numbers: 101 x 51 gives 50 x 25 at level 2 and 25 x 12 at level 3. A
// level outside 1 to 3 changes nothing.
TEST(PictureScale, LevelsHalveAndQuarterTheNaturalSize) {
    struct Case {
        std::int16_t level;
        QSize size;
        bool stretch;
    } cases[] = {{1, {101, 51}, false}, {2, {50, 25}, true}, {3, {25, 12}, true},
                 {0, {7, 7}, false},    {4, {7, 7}, false},  {-1, {7, 7}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        WagonImageWidget w;
        w.setPicture(picture(101, 51));
        // Without this the widget would follow its picture and not keep the 7 x 7 that shows
        // whether a level had an effect.
        w.setAutoSize(false);
        w.resize(7, 7);
        SetPictureScale(&w, c.level);
        EXPECT_EQ(w.size(), c.size);
        EXPECT_EQ(w.stretch(), c.stretch);
    }
    // Level 2 after level 3 starts again from the natural size.
    WagonImageWidget w;
    w.setPicture(picture(101, 51));
    SetPictureScale(&w, 3);
    // Halving the present 25 x 12 would give 12 x 6, so the result of 50 x 25 tells the two ways
    // apart.
    SetPictureScale(&w, 2);
    EXPECT_EQ(w.size(), QSize(50, 25));
    // Level 1 also hands the size back to the picture, as the check of autoSize below shows.
    SetPictureScale(&w, 1);
    EXPECT_EQ(w.size(), QSize(101, 51));
    EXPECT_TRUE(w.autoSize());
}

TEST(FitPicture, PlacesThePictureInTheBand) {
    // Stretched, a picture is shrunk until it fits the band of 359 x 95, and the zoom is cut to a
    // whole number. For 500 x 40, 359 / 500 is 71.8 percent, so 71, and the height of 28.72
    // becomes 28. For 100 x 190 the height decides: 95 / 190 is 50 percent, which makes it 50 x
    // 95.
    struct Case {
        const char *name;
        QSize picture;
        bool stretch;
        std::uint16_t zoom;
        QRect geometry;
        bool placeholderShown;
        bool boxBarShown;
    } cases[] = {
        {"wide stretched", {500, 40}, true, 71, {0, 67, 359, 28}, false, false},
        {"wide natural", {500, 40}, false, 100, {0, 55, 500, 40}, false, true},
        {"narrow natural", {100, 40}, false, 100, {129, 55, 100, 40}, true, false},
        {"exactly as wide as the box", {359, 40}, false, 100, {0, 55, 359, 40}, true, false},
        {"taller than the band is cut at the top", {60, 120}, false, 100, {149, -25, 60, 120}, true, false},
        {"tall stretched", {100, 190}, true, 50, {154, 0, 50, 95}, false, false},
        {"empty picture is at its natural scale", {0, 0}, true, 100, {179, 95, 0, 0}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::FreshKivo fresh;
        // None of the cases expects 42, so a zoom that was not written shows up.
        fresh.list.ZoomPercent = 42;
        PictureAreaWidget area;
        // The expected positions are worked out from these two measures, so with others the test
        // stops here and does not report a row of wrong positions.
        ASSERT_EQ(area.box()->clientWidth(), 359);
        ASSERT_EQ(area.box()->clientHeight(), 95);
        WagonImageWidget *image = area.image();
        // An empty size stands for a widget with a null picture, as a file of no bytes leaves it.
        image->setPicture(c.picture.isEmpty() ? QImage() : picture(c.picture.width(), c.picture.height()));
        image->setStretch(c.stretch);
        image->show();
        FitPicture(image, &area, area.box(), area.placeholder());
        EXPECT_EQ(fresh.list.ZoomPercent, c.zoom);
        // A picture narrower than the box is centred, a wider one starts at 0, and both stand on
        // the lower edge. The one 120 high gets 95 - 120 = -25 and loses its top.
        EXPECT_EQ(image->geometry(), c.geometry);
        // At natural scale either the box's own bar or the placeholder is there, so the space
        // below the band stays taken. Stretched, neither is shown.
        EXPECT_EQ(area.placeholder()->isVisibleTo(&area), c.placeholderShown);
        EXPECT_EQ(area.box()->horizontalBarShown(), c.boxBarShown);
        EXPECT_EQ(area.box()->horizontalBar()->isVisibleTo(area.box()), c.boxBarShown);
        if (!c.stretch) {
            EXPECT_EQ(area.box()->clientHeight(), 95);
        }
        EXPECT_EQ(area.height(), 113);
    }
}

TEST(FitPicture, WidePictureScrollsSidewaysAndBackToItsStart) {
    test::FreshKivo fresh;
    PictureAreaWidget area;
    area.image()->setPicture(picture(800, 40));
    area.image()->show();
    FitPicture(area.image(), &area, area.box(), area.placeholder());
    QScrollBar *bar = area.box()->horizontalBar();
    // The bar covers what does not fit: 800 - 359 = 441.
    EXPECT_EQ(bar->maximum(), 800 - 359);
    bar->setValue(300);
    // The position is taken relative to the box and so includes the scrolling, which the image's
    // own geometry need not show.
    EXPECT_EQ(area.image()->mapTo(area.box(), QPoint(0, 0)).x(), -300);
    // A new picture starts at its left end again.
    area.image()->setPicture(picture(600, 40));
    // The new picture allows scrolling up to 241, so an old value merely held to the new range
    // would leave the bar at 241 and not at 0.
    FitPicture(area.image(), &area, area.box(), area.placeholder());
    EXPECT_EQ(area.image()->mapTo(area.box(), QPoint(0, 0)).x(), 0);
    EXPECT_EQ(bar->maximum(), 600 - 359);
}

TEST(FitPicture, PanelMakesTheBandNinetyFivePixelsHighAgain) {
    // A placeholder that is higher than the box's own scroll bar leaves the
    // band too high; the panel shrinks by the difference.
    test::FreshKivo fresh;
    PictureAreaWidget area;
    area.placeholder()->resize(area.placeholder()->width(), 20);
    area.image()->setPicture(picture(500, 40));
    area.image()->show();
    FitPicture(area.image(), &area, area.box(), area.placeholder());
    // The box's own bar is 16 high, and 20 - 16 = 4 comes off the panel.
    EXPECT_EQ(area.height(), 113 - 4);
}

TEST(FitPicture, AHiddenPictureKeepsTheBandAtEveryFit) {
    // A wide picture, then one that did not load (the image hidden): fitting
    // again and again leaves the panel and the band as they were.
    test::FreshKivo fresh;
    PictureAreaWidget area;
    area.image()->setPicture(picture(600, 40));
    area.image()->show();
    FitPicture(area.image(), &area, area.box(), area.placeholder());
    // The case starts with the box's bar in place, so that the fits below have to take it away
    // again.
    ASSERT_TRUE(area.box()->horizontalBarShown());
    area.image()->hide();
    // Several rounds, because a height wrongly corrected by a few pixels would add up from one fit
    // to the next.
    for (int i = 0; i < 3; ++i) {
        FitPicture(area.image(), &area, area.box(), area.placeholder());
        EXPECT_EQ(area.height(), 113);
        EXPECT_EQ(area.box()->clientHeight(), 95);
        EXPECT_FALSE(area.box()->horizontalBarShown());
    }
}

TEST(PictureArea, ControlsBearTheirNames) {
    test::FreshKivo fresh;
    PictureAreaWidget area;
    EXPECT_EQ(area.objectName(), "PictPnl");
    EXPECT_EQ(area.findChild<ScrollBoxWidget *>("PictScrlBx"), area.box());
    EXPECT_EQ(area.findChild<WagonImageWidget *>("Image1"), area.image());
    EXPECT_EQ(area.findChild<QLabel *>("ErrorLbl"), area.errorLabel());
    EXPECT_EQ(area.findChild<QScrollBar *>("PictScrlBar"), area.placeholder());
    // It takes the place of a scroll bar and is not there to be used.
    EXPECT_FALSE(area.placeholder()->isEnabled());
    EXPECT_EQ(area.box()->backgroundColour(), QColor(215, 255, 230)); // the picture background
    // The names are given by place, the third being the image's. An argument given as {} leaves
    // that control's name as it was, which the last check shows for the box.
    area.setNames({}, {}, "WagonImage", {}, {});
    EXPECT_EQ(area.findChild<WagonImageWidget *>("WagonImage"), area.image());
    EXPECT_EQ(area.box()->objectName(), "PictScrlBx");
}

namespace {
// The bytes this process has read from files so far (read system calls).
long long bytesReadSoFar() {
    // Linux keeps these counters for each process. The one named rchar counts what read calls
    // returned, even when it came from memory and not from the disk, so the result does not depend
    // on what the system has cached.
    QFile io("/proc/self/io");
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    // -1 tells the caller that there is nothing to measure with. A real count is not negative.
    return -1;
}
} // namespace

// A picture file is checked by its headers first: a refused file costs its
// first bytes only, and a good one only the bytes its picture needs, however
// large the file.
TEST_F(PicturesTest, HeadersAreCheckedBeforeTheRestIsRead) {
    if (bytesReadSoFar() < 0)
        GTEST_SKIP() << "no /proc/self/io to count the bytes read";
    // Growing a file by resize stores no data for the new part on the usual Linux file systems, so
    // the large files cost neither time nor space.
    constexpr qint64 kBig = qint64(256) << 20; // a sparse 256 MiB file
    auto bigFile = [&](const QString &name, const QByteArray &start) {
        QFile f(dir.native(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(start);
        ASSERT_TRUE(f.resize(kBig));
    };
    bigFile("gif.bmp", QByteArray("GIF89a") + QByteArray(64, '\1'));
    // A small valid bitmap whose height is then overwritten. The height stands in bytes 22 to 25,
    // lowest byte first, so a 1 in the last one means 16,777,216.
    QByteArray tooBig = writeBmp(picture(4, 4), {24});
    tooBig[22] = 0;
    tooBig[23] = 0;
    tooBig[24] = 0;
    tooBig[25] = char(0x01); // 16,777,216 rows: beyond the bounds
    bigFile("huge.bmp", tooBig);
    const QByteArray good = writeBmp(picture(60, 20), {8});
    bigFile("good.bmp", good);

    WagonInfo info;
    // The rows are added before the first count is taken, so that just the loading is measured.
    const int gif = addRow("gif.bmp"), huge = addRow("huge.bmp"), ok = addRow("good.bmp");
    long long before = bytesReadSoFar();
    EXPECT_THROW(LoadWagonPicture(&image, gif, info), PlatformError);
    // The 64 KiB leave room for read buffers and for reading the counter itself, which counts too.
    // Against a file of 256 MiB the limit is still far too small for reading it whole.
    EXPECT_LT(bytesReadSoFar() - before, 64 * 1024);
    before = bytesReadSoFar();
    EXPECT_THROW(LoadWagonPicture(&image, huge, info), PlatformError);
    EXPECT_LT(bytesReadSoFar() - before, 64 * 1024);
    before = bytesReadSoFar();
    ASSERT_TRUE(LoadWagonPicture(&image, ok, info));
    // The limit grows by the size of the real bitmap, not by that of the file it was stretched to.
    EXPECT_LT(bytesReadSoFar() - before, good.size() + 64 * 1024);
    EXPECT_EQ(info.PictureFacts, "60 x 20 x 8 bpp");
    // Reading little must not mean reading wrong. At (5, 3), i is 74 and the colour is (176, 40,
    // 181).
    EXPECT_EQ(image.pixmap().toImage().pixel(5, 3), picture(60, 20).pixel(5, 3));
}

// A picture that is a FIFO (or a directory) counts as a missing picture:
// hidden at once, never waiting for a writer.
TEST_F(PicturesTest, APictureThatIsNoRegularFileCountsAsMissing) {
    // Opening a FIFO for reading normally blocks until somebody opens it for writing, so a plain
    // open would hang the test here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.native("pipe.bmp")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.native("")).mkdir("folder.bmp"));
    // The folder is asked for in capitals, so the search that ignores case finds it and the kind
    // of entry has to be checked after that.
    for (const QByteArray &bitmap : {QByteArray("pipe.bmp"), QByteArray("FOLDER.BMP")}) {
        SCOPED_TRACE(bitmap.toStdString());
        WagonInfo info;
        image.show();
        EXPECT_FALSE(LoadWagonPicture(&image, addRow(bitmap), info));
        EXPECT_FALSE(image.shown());
        EXPECT_TRUE(info.PictureFacts.isEmpty());
    }
}

// Decoded straight into the screen's format: pure green transparent, every
// other colour as the file holds it; with transparency off green shows again.
TEST_F(PicturesTest, LoadedPictureIsInTheScreensFormatWithGreenTransparent) {
    // Few colours and a block of pure green, so that even two palette
    // entries hold green.
    QImage source = picture(23, 9, 12);
    // The block covers 6 x 4 pixels from the top left corner, which includes the pixels (0, 0) and
    // (4, 2) looked at below.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            source.setPixel(x, y, qRgb(0, 255, 0));
    const BmpOptions layouts[] = {{8},
                                  {1, BmpHeader::Os2_16},
                                  {4, BmpHeader::Os2_64, BmpCompression::Rle4},
                                  {8, BmpHeader::Os2_24, BmpCompression::Rle8},
                                  {24, BmpHeader::Os2_64}};
    for (const BmpOptions &o : layouts) {
        SCOPED_TRACE(o.bitsPerPixel);
        // The header is part of the name because two of the layouts have 8 bits per pixel and
        // would otherwise share a file.
        const QByteArray name = "p" + QByteArray::number(int(o.header)) + QByteArray::number(o.bitsPerPixel) + ".bmp";
        const QByteArray file = writeBmp(source, o);
        dir.write(QString::fromLatin1(name), file);
        // The comparison is with what the file holds and not with the source, since one bit per
        // pixel cannot keep twelve colours.
        const QImage plain = BmpReader::read(file).image.convertToFormat(QImage::Format_RGB32);
        WagonInfo info;
        ASSERT_TRUE(LoadWagonPicture(&image, addRow(name), info));
        EXPECT_EQ(info.PictureFacts, "23 x 9 x " + QByteArray::number(o.bitsPerPixel) + " bpp");
        const QImage shown = image.pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(23, 9));
        int transparent = 0;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 23; ++x) {
                const QRgb p = plain.pixel(x, y) | 0xFF000000u;
                if (p == qRgb(0, 255, 0)) {
                    EXPECT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
                    ++transparent;
                } else {
                    EXPECT_EQ(shown.pixel(x, y), p) << x << "," << y;
                }
            }
        // The number of green pixels depends on the palette, so a count of 24 cannot be asked for.
        // At least one has to be there, or the check of transparency would have checked nothing.
        EXPECT_GE(transparent, 1);
        // Switched off and on again on the same loaded picture: the green must come back, and then
        // turn transparent once more. The widget also goes into the next layout with transparency
        // on.
        image.setTransparent(false);
        EXPECT_EQ(image.pixmap().toImage().pixel(0, 0), qRgb(0, 255, 0));
        EXPECT_EQ(image.pixmap().toImage().pixel(4, 2), plain.pixel(4, 2));
        image.setTransparent(true);
        EXPECT_EQ(qAlpha(image.pixmap().toImage().pixel(0, 0)), 0);
    }
}

// The folder has a Greek name that single-byte text cannot hold, while the catalogue keeps the
// picture's name in single bytes, with C4 for the first letter. The folder's path therefore must
// not pass through that narrower encoding on its way to the file.
TEST(WagonImage, PicturesLoadUnderAFolderOutsideWindows1252) {
    test::WagonDirFixture dir(QString::fromUtf8("Χρήστης"));
    dir.write(QString::fromUtf8("Ägypten.bmp"), writeBmp(picture(8, 8), {8}));
    WagonRecord r;
    r.Info.Name = "Ae";
    r.Info.Bitmap = "\xC4gypten.bmp";
    dir.k().WagonTable.push_back(r);
    dir.k().WagonCount = 1;
    WagonImageWidget w;
    WagonInfo info;
    ASSERT_TRUE(LoadWagonPicture(&w, 0, info));
    EXPECT_EQ(info.PictureFacts, "8 x 8 x 8 bpp");
}

// A picture shown again is taken from the cache while its file is unchanged,
// across the passes of the train's marks; the cache holds the eight shown
// last, and a changed file is read again.
TEST_F(PicturesTest, APictureShownAgainIsNotReadAgainWhileItsFileIsUnchanged) {
    // The cache is reached through a function and not through the fixture, so it can hold pictures
    // from tests run before. It is emptied here and again at the end.
    pictureLoadCache().clear();
    std::vector<int> rows;
    for (int i = 0; i < 10; ++i) {
        const QByteArray file = "shown" + QByteArray::number(i) + ".bmp";
        // Each picture has a width of its own, 20 to 29, so the size of the image tells which one
        // was really shown.
        dir.write(QString::fromLatin1(file), writeBmp(picture(20 + i, 10), {8}));
        rows.push_back(addRow(file, "Coach " + QByteArray::number(i)));
    }
    const QByteArray wagonDir = QFile::encodeName(nativePath(dir.k().WagonDir()));
    // Shows one picture and returns how many picture files were opened for it, 0 meaning that it
    // came from the cache. The counter keeps running, so the difference is what counts.
    auto show = [&](int row) {
        WagonInfo info;
        const std::int64_t before = pictureFilesOpened();
        EXPECT_TRUE(LoadWagonPicture(&image, rows[std::size_t(row)], info));
        EXPECT_EQ(image.size(), QSize(20 + row, 10));
        // Passes of the marks in between, as edits make them.
        for (int pass = 0; pass < 3; ++pass)
            pictureLoadCache().beginPass(wagonDir);
        return pictureFilesOpened() - before; // files read for the showing
    };
    EXPECT_EQ(show(0), 1);
    EXPECT_EQ(show(1), 1);
    EXPECT_EQ(show(0), 0) << "taken from the cache";
    // Rows 1 to 8 are eight different pictures, which fill the cache and push out row 0. Row 8,
    // shown last, is still in it.
    for (int row = 1; row < 9; ++row)
        show(row);
    EXPECT_EQ(show(8), 0);
    EXPECT_EQ(show(0), 1) << "eight others were shown since";
    // Another picture under the same name is read again.
    dir.write("shown0.bmp", writeBmp(picture(40, 10), {8}));
    WagonInfo info;
    const std::int64_t before = pictureFilesOpened();
    // Row 0 went back into the cache just above, so it is the changed file, and not a lack of
    // room, that makes it be read again. The width of 40 in place of 20 proves that the new
    // picture is shown.
    EXPECT_TRUE(LoadWagonPicture(&image, rows[0], info));
    EXPECT_EQ(pictureFilesOpened() - before, 1);
    EXPECT_EQ(image.size(), QSize(40, 10));
    pictureLoadCache().clear();
}
