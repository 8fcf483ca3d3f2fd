// The demo installation is complete and consistent: what the wagon files
// name exists, the pictures are what they claim to be, the trains name only
// existing wagons with their directory's fixed values, the language file
// translates every key and Control.ini keeps the other screen saver's lines.
#include "tools/fixtures/InstallationBuilder.h"
#include "catalogue/WagonTable.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "program/Startup.h"
#include "settings/Language.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/DemoControlIni.h"
#include "tools/fixtures/DemoTrains.h"
#include "tools/fixtures/DemoWagons.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace kivo;
using namespace kivo::fixtures;

namespace {

// Writes the demo into a temporary directory and checks it twice: with small independent parsers
// for wagon files, bitmap headers and initialization files, and with the program's own readers.
// The parsed facts are compared with the definitions that the demo is built from, and tallies over
// all files make sure that the rare cases are present. Tests of the tables alone need no
// directory. The last group starts the generator as a separate process and compares whole
// directory trees before and after.
std::string str(const QByteArray &b) { return b.toStdString(); }

// The lines of a text that must end every line, the last one included, in CR LF.
QList<QByteArray> crlfLines(const QByteArray &text, bool *wellFormed) {
    *wellFormed = text.isEmpty() || text.endsWith("\r\n");
    // Splitting at LF leaves an empty piece after the last line end, which is dropped below. A CR
    // must then close each line and appear nowhere else in it: "a\r\nb\n" gives the lines a and b,
    // but is not well formed because b has no CR.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &l : lines) {
        if (!l.endsWith('\r'))
            *wellFormed = false;
        else
            l.chop(1);
        if (l.contains('\r'))
            *wellFormed = false;
    }
    return lines;
}

// Both sides are folded to upper case, so the result does not depend on how the file or the caller
// spells the key.
bool startsWithNoCase(const QByteArray &line, const QByteArray &prefix) {
    return line.size() >= prefix.size() && line.left(prefix.size()).toUpper() == prefix.toUpper();
}

// What a wagon file says, read by its line rules: key prefixes in the first
// column without regard to case, the last accepted line of a key wins.
struct WagonFacts {
    QByteArray name;
    QByteArray bitmap;
    // Counts the accepted name lines, because name itself keeps just the last of them.
    int nameLines = 0;
    QByteArray lineEnd;    // "\r\n", "\r" or "\n" when every line ends so; else empty
    bool flagKeys = false; // any of the four flag keys written
    bool dontShow = false;
    bool locomotief = false;
    bool passagier = false;
    bool goederen = false;
    // Set when a line that starts with "*" contains "#9".
    bool tabbedDescription = false;
    bool crlf = false;
};

// The lines of a text split as the system's line lists split them: at CR
// LF, a lone CR or a lone LF. end is the one line end of them all, or empty
// when they mix or the last line has none.
QList<QByteArray> anyLines(const QByteArray &text, QByteArray *end) {
    QList<QByteArray> lines;
    QSet<QByteArray> ends;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        // A CR at the very end of the text has no next byte and counts as a lone CR.
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        lines << text.mid(start, i - start);
        ends << (crlf ? QByteArray("\r\n") : QByteArray(1, text[i]));
        // Adds 1 for a CR LF pair, so its LF is not taken for another, empty line. In "a\r\nb\r"
        // the pair ends at index 2, b starts at 3, and the set holds two kinds of line end, which
        // makes end empty.
        i += crlf;
        start = i + 1;
    }
    if (start < text.size()) {
        lines << text.mid(start);
        // The empty entry stands for the missing line end. "a\nb" collects "\n" and "", two kinds,
        // so end is empty; a text of one unended line collects just "", which is empty too.
        ends << QByteArray();
    }
    *end = ends.size() == 1 ? *ends.begin() : QByteArray();
    return lines;
}

WagonFacts readWagon(const QByteArray &text) {
    WagonFacts f;
    const QList<QByteArray> lines = anyLines(text, &f.lineEnd);
    f.crlf = f.lineEnd == "\r\n";
    for (QByteArray line : lines) {
        // Trailing spaces go before the lengths are tested, so "NAAM= " shrinks to five characters
        // and is not accepted as a name.
        while (line.endsWith(' '))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('*')) {
            f.tabbedDescription |= line.contains("#9");
            continue;
        }
        // Without a "=" indexOf gives -1 and the value is the whole line. No branch below then
        // takes it, since every prefix ends in "=".
        const QByteArray value = line.mid(line.indexOf('=') + 1);
        // The smallest accepted size is the key with one character after it. The value is cut at
        // 50 bytes, and an accepted line replaces the name of an earlier one.
        if (startsWithNoCase(line, "NAAM=") && line.size() >= 6) {
            f.name = value.left(50);
            ++f.nameLines;
        } else if (startsWithNoCase(line, "BITMAP=") && line.size() >= 12 && line.right(4).toUpper() == ".BMP") {
            // The 12 in the condition is 7 for the key and 5 for the shortest name with its
            // extension, as in "BITMAP=a.bmp".
            f.bitmap = value;
        }
        // Here the key alone counts, even with nothing after it, unlike in the branches below.
        for (const char *flag : {"GOEDEREN=", "LOCOMOTIEF=", "PASSAGIER=", "DONTSHOW="})
            f.flagKeys |= startsWithNoCase(line, flag);
        // Each of the four lengths is the key plus one character, so a key without a value leaves
        // the flag as it was. A value other than exactly "1" clears a flag that an earlier line
        // had set.
        if (startsWithNoCase(line, "GOEDEREN=") && line.size() >= 10) {
            f.goederen = value == "1";
        } else if (startsWithNoCase(line, "LOCOMOTIEF=") && line.size() >= 12) {
            f.locomotief = value == "1";
        } else if (startsWithNoCase(line, "PASSAGIER=") && line.size() >= 11) {
            f.passagier = value == "1";
        } else if (startsWithNoCase(line, "DONTSHOW=") && line.size() >= 10) {
            f.dontShow = value == "1";
        }
    }
    return f;
}

// The header fields of a Windows bitmap file.
struct BmpFacts {
    // Stays false when the header is rejected; the other fields may then still be 0.
    bool valid = false;
    quint32 headerSize = 0;
    int width = 0;
    int height = 0; // negative: top-down rows
    int bitsPerPixel = 0;
    quint32 compression = 0;
    quint32 redMask = 0, greenMask = 0, blueMask = 0;
};

BmpFacts readBmpHeader(const QByteArray &file) {
    BmpFacts b;
    const auto *d = reinterpret_cast<const uchar *>(file.constData());
    // 26 bytes are the 14 of the file header and the 12 of the smallest bitmap header. The size
    // stored at byte 2 must equal the real one, which catches files that were cut short or padded.
    if (file.size() < 26 || file.left(2) != "BM" || qFromLittleEndian<quint32>(d + 2) != quint32(file.size()))
        return b;
    b.headerSize = qFromLittleEndian<quint32>(d + 14);
    // The 12-byte header has unsigned 16-bit dimensions and no compression field, so compression
    // keeps its 0 and the height cannot be negative.
    if (b.headerSize == 12) {
        b.width = qFromLittleEndian<quint16>(d + 18);
        b.height = qFromLittleEndian<quint16>(d + 20);
        b.bitsPerPixel = qFromLittleEndian<quint16>(d + 24);
    } else {
        // 14 bytes of file header and 40 of the common header, which the reads up to byte 34 need.
        if (file.size() < 54)
            return b;
        b.width = qFromLittleEndian<qint32>(d + 18);
        b.height = qFromLittleEndian<qint32>(d + 22);
        b.bitsPerPixel = qFromLittleEndian<quint16>(d + 28);
        b.compression = qFromLittleEndian<quint32>(d + 30);
        // The three masks take 12 bytes from offset 54, hence 66.
        if (b.compression == 3 && file.size() >= 66) { // bit fields follow the first 40 header bytes
            b.redMask = qFromLittleEndian<quint32>(d + 54);
            b.greenMask = qFromLittleEndian<quint32>(d + 58);
            b.blueMask = qFromLittleEndian<quint32>(d + 62);
        }
    }
    // The offset at byte 10 says where the pixels start, and that must lie inside the file.
    b.valid = qFromLittleEndian<quint32>(d + 10) < quint32(file.size());
    return b;
}

// Sections of an initialization file: name -> key lines in file order.
std::map<QByteArray, QList<QByteArray>> iniSections(const QByteArray &text, bool *crlf) {
    std::map<QByteArray, QList<QByteArray>> sections;
    QByteArray current;
    for (const QByteArray &line : crlfLines(text, crlf)) {
        if (line.startsWith('[') && line.endsWith(']')) {
            current = line.mid(1, line.size() - 2);
            // Indexing creates the entry, so a section without keys is present in the map as well.
            sections[current];
        } else if (line.contains('=') && !current.isEmpty()) {
            // Just the key name is kept, and repeated keys stay repeated, which lets a comparison
            // notice them. Key lines before the first section are dropped.
            sections[current].append(line.left(line.indexOf('=')));
        }
    }
    return sections;
}

// Each test gets a newly written demo in its own directory, so a test may change files without
// affecting the others. The builder is held in an optional because it needs the path of the
// temporary directory, which SetUp checks first.
class DemoInstallation : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        builder_.emplace(dir_.path() + QStringLiteral("/windows"));
        builder_->writeDemo();
    }
    // A path inside the installation, the program's way: Windows-1252 bytes
    // joined with "\" and spelled in any case.
    QByteArray at(const QByteArray &relative) const { return builder_->systemRoot() + "\\" + relative; }

    QTemporaryDir dir_;
    std::optional<InstallationBuilder> builder_;
};

TEST_F(DemoInstallation, TheCatalogueTakesEveryWagonWithoutAReport) {
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    fresh.list.start = discoverStartup({"/c"}, builder_->systemRoot());
    // The file list has to point at the wagon directory and be refreshed before the table is
    // built.
    fresh.list.FileListBox2.Directory = fresh.list.WagonDir();
    fresh.list.FileListBox2.Mask = "*.wgn";
    fresh.list.FileListBox2.refresh();
    BuildWagonTable();
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('\n').toStdString();
    EXPECT_TRUE(fresh.list.ErrorReport.isEmpty()) << str(fresh.list.ErrorReport);
    // The count catches a wagon that was left out without a message box or an entry in the report.
    EXPECT_EQ(fresh.list.WagonCount, demoWagons().size());
}

TEST_F(DemoInstallation, LaysOutTheWindowsDirectoryAsTheProgramLooksForIt) {
    // The spelling of the paths varies on purpose here and below ("KIVO", "kivo", "Kivo"), so the
    // test also covers the lookup without regard to case.
    EXPECT_TRUE(fileExists(at("Kivo.scr")));
    EXPECT_TRUE(fileExists(at("KIVO Screensaver.scr")));
    EXPECT_TRUE(QFileInfo(builder_->path("Kivo.scr")).isExecutable());
    EXPECT_TRUE(QFileInfo(builder_->path("KIVO Screensaver.scr")).isExecutable());
    EXPECT_TRUE(fileExists(at("Control.ini")));
    EXPECT_TRUE(directoryExists(builder_->dataDir()));
    for (const char *sub : {"KIVO\\Trains", "kivo\\special", "Kivo\\PERSON"})
        EXPECT_TRUE(directoryExists(at(sub))) << sub;
    EXPECT_TRUE(fileExists(at("KIVO\\Kivo_Vovo.lng")));
}

TEST_F(DemoInstallation, EveryWagonNamesAPictureThatExistsAtItsStatedDepth) {
    const QList<DemoWagon> wagons = demoWagons();
    // Lets each file on disk be compared with the definition it was written from.
    QHash<QByteArray, DemoWagon> byFile;
    for (const DemoWagon &w : wagons)
        byFile.insert(w.fileName, w);

    const QByteArray wagonDir = at("Kivo\\Trains");
    const QList<QByteArray> files = listFiles(wagonDir, "*.wgn");
    ASSERT_GE(files.size(), 25);
    QHash<QByteArray, int> names;
    QSet<int> depths;
    QHash<QByteArray, int> lineEnds;
    // Tallies for the checks after the loop. The flags are added as numbers, so each true counts
    // as 1.
    int dontShow = 0, locos = 0, passenger = 0, goods = 0, tabbed = 0, twoNames = 0, otherCase = 0, rle4 = 0;
    int someKeysOnly = 0, wide = 0, tall = 0;
    bool seen555 = false, seen565 = false;
    const QRgb green = qRgb(0, 255, 0);
    for (const QByteArray &file : files) {
        SCOPED_TRACE(str(file));
        // Must be fatal: operator[] of a QHash inserts a default entry for an unknown key, and the
        // comparisons below would run against an empty wagon.
        ASSERT_TRUE(byFile.contains(file));
        const DemoWagon &demo = byFile[file];
        const WagonFacts f = readWagon(readFile(wagonDir + "\\" + file));
        EXPECT_FALSE(f.lineEnd.isEmpty()) << "one kind of line end, the last line ended too";
        ++lineEnds[f.lineEnd];
        // Counts files in which none of the four flag keys is written, so all their flags must
        // come out false.
        someKeysOnly += !f.flagKeys;
        EXPECT_EQ(str(f.name), str(demo.name));
        EXPECT_FALSE(f.name.isEmpty());
        ++names[f.name];
        ASSERT_FALSE(f.bitmap.isEmpty());
        EXPECT_LE(f.bitmap.size(), 12);
        EXPECT_EQ(f.dontShow, demo.dontShow);
        EXPECT_EQ(f.locomotief, demo.locomotief);
        EXPECT_EQ(f.passagier, demo.passagier);
        EXPECT_EQ(f.goederen, demo.goederen);
        dontShow += f.dontShow;
        locos += f.locomotief;
        passenger += f.passagier;
        goods += f.goederen;
        tabbed += f.tabbedDescription;
        twoNames += f.nameLines > 1;

        // The picture is found without regard to case, as the program finds it.
        const QList<QByteArray> matches = listFiles(wagonDir, f.bitmap);
        // Exactly one match: none would mean a missing picture, and two would be names that differ
        // only in case, between which the lookup could not choose.
        ASSERT_EQ(matches.size(), 1) << str(f.bitmap);
        // Counts pictures whose name on disk is spelled differently from the one in the wagon
        // file; at least one is required below.
        otherCase += matches.first() != f.bitmap;
        const QByteArray bytes = readFile(wagonDir + "\\" + f.bitmap);
        const BmpFacts bmp = readBmpHeader(bytes);
        ASSERT_TRUE(bmp.valid);
        EXPECT_EQ(bmp.bitsPerPixel, demo.options.bitsPerPixel);
        EXPECT_EQ(bmp.width, demo.picture.width());
        EXPECT_EQ(std::abs(bmp.height), demo.picture.height());
        EXPECT_EQ(bmp.height < 0, demo.options.topDown);
        depths.insert(bmp.bitsPerPixel);
        // Compression 2 is the run-length coding for 4 bits per pixel.
        rle4 += bmp.compression == 2;
        // The information window's picture band is 359 by 95 pixels.
        wide += bmp.width > 359;
        tall += std::abs(bmp.height) > 95;
        if (bmp.bitsPerPixel == 16) {
            const bool fields565 =
                bmp.compression == 3 && bmp.redMask == 0xF800 && bmp.greenMask == 0x07E0 && bmp.blueMask == 0x001F;
            const bool fields555 =
                bmp.compression == 3 && bmp.redMask == 0x7C00 && bmp.greenMask == 0x03E0 && bmp.blueMask == 0x001F;
            // Compression 0 at 16 bits means 5-5-5 by the format's definition, so a file without
            // masks counts as 5-5-5 below, just like one with those masks.
            EXPECT_TRUE(fields565 || fields555 || bmp.compression == 0);
            EXPECT_EQ(fields565, demo.options.mask565);
            seen565 |= fields565;
            seen555 |= !fields565;
        }
        // The program's reader takes the file, and the transparent pixels are
        // exactly the drawn background ones.
        const BmpPicture read = BmpReader::read(bytes);
        // The reader reports 5-5-5 pictures as depth 15 although their header says 16; with 5-6-5
        // masks it reports 16.
        const int expectedDepth = bmp.bitsPerPixel == 16 && !demo.options.mask565 ? 15 : bmp.bitsPerPixel;
        EXPECT_EQ(read.depth, expectedDepth);
        ASSERT_EQ(read.image.size(), demo.picture.size());
        // Every colour comes back as drawn, within what the depth keeps:
        // exactly at 24 and 32 bits, the top 5 bits of each channel at 16
        // bits (6 of green with 5-6-5 masks). Red and blue have different
        // values in every demo body colour, so a swap shows.
        int wrong = 0, wrongColour = 0;
        for (int y = 0; y < demo.picture.height(); ++y)
            for (int x = 0; x < demo.picture.width(); ++x) {
                const QRgb r = read.image.pixel(x, y), d = demo.picture.pixel(x, y);
                // Counts a pixel that is background on one side only, which covers both a lost
                // wagon pixel and a background that became visible. Below 16 bits per pixel this
                // is the one comparison made.
                wrong += (r == green) != (d == green);
                // The mask leaves out the alpha byte, which is not part of the comparison.
                if (bmp.bitsPerPixel >= 24)
                    wrongColour += (r & 0xffffff) != (d & 0xffffff);
                else if (bmp.bitsPerPixel == 16) {
                    // A shift by 3 leaves 5 bits and a shift by 2 leaves 6. Greens of 200 and 207
                    // are equal at 5 bits (both 25) but differ at 6 bits (50 and 51).
                    const int g = demo.options.mask565 ? 2 : 3;
                    wrongColour += qRed(r) >> 3 != qRed(d) >> 3 || qGreen(r) >> g != qGreen(d) >> g ||
                                   qBlue(r) >> 3 != qBlue(d) >> 3;
                }
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(wrongColour, 0);
    }
    // These totals keep the demo varied: a change to the demo wagons that drops one of the special
    // cases fails here even when each file on its own is correct. Cases tested with an exact count
    // need their number changed when such a wagon is added.
    EXPECT_GE(dontShow, 1);
    EXPECT_GE(locos, 3);
    EXPECT_GE(passenger, 3);
    EXPECT_GE(goods, 3);
    EXPECT_GE(tabbed, 1);
    EXPECT_GE(twoNames, 1);
    EXPECT_GE(otherCase, 1);
    EXPECT_EQ(depths, (QSet<int>{1, 4, 8, 16, 24, 32}));
    EXPECT_EQ(rle4, 1);
    EXPECT_EQ(wide, 1);
    EXPECT_EQ(tall, 1);
    EXPECT_EQ(someKeysOnly, 1);
    EXPECT_EQ(lineEnds.value("\r"), 1);
    EXPECT_EQ(lineEnds.value("\n"), 1);
    // All files but the one with CR and the one with LF.
    EXPECT_EQ(lineEnds.value("\r\n"), files.size() - 2);
    // One name is shared by two vehicles, every other is its own.
    QList<QByteArray> shared;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        if (it.value() > 1)
            shared << it.key();
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(names[shared[0]], 2);
    EXPECT_TRUE(seen555);
    EXPECT_TRUE(seen565);
}

TEST(DemoWagonPictures, StandOnTheirBottomLineOnPureGreenThatNoWagonPixelTurnsInto) {
    const QRgb green = qRgb(0, 255, 0);
    for (const DemoWagon &w : demoWagons()) {
        SCOPED_TRACE(str(w.fileName));
        const QImage &p = w.picture;
        // Vehicle sizes, but for the one wider than the band and the one
        // taller than it.
        EXPECT_GE(p.width(), 60);
        EXPECT_LE(p.width(), w.fileName == "carrier2.wgn" ? 460 : 200);
        EXPECT_GE(p.height(), 30);
        EXPECT_LE(p.height(), w.fileName == "dubdek02.wgn" ? 112 : 80);
        // Both upper corners must be background.
        EXPECT_EQ(p.pixel(0, 0), green);
        EXPECT_EQ(p.pixel(p.width() - 1, 0), green);
        bool onBottomLine = false;
        // One pixel other than green in the last row is enough to show that the vehicle reaches
        // the bottom and does not float.
        for (int x = 0; x < p.width(); ++x)
            onBottomLine |= p.pixel(x, p.height() - 1) != green;
        EXPECT_TRUE(onBottomLine);
        // At 16 bits per pixel a colour keeps its top 5 bits per channel; a
        // body colour that comes out as pure green would vanish on screen.
        int wagonPixels = 0;
        for (int y = 0; y < p.height(); ++y) {
            for (int x = 0; x < p.width(); ++x) {
                const QRgb c = p.pixel(x, y);
                if (c == green)
                    continue;
                ++wagonPixels;
                // The test works on the 5-bit values: (7, 250, 3) is not pure green, but shifts to
                // 0, 31, 0 and would be read back as background.
                ASSERT_FALSE(qRed(c) >> 3 == 0 && qGreen(c) >> 3 == 31 && qBlue(c) >> 3 == 0) << x << "," << y;
            }
        }
        // More than a quarter of the picture must be vehicle: over 1000 pixels in one of 100 by
        // 40.
        EXPECT_GT(wagonPixels, p.width() * p.height() / 4);
    }
}

TEST_F(DemoInstallation, TrainsInAllThreeDirectoriesNameOnlyExistingWagonsWithTheirDirectorysValues) {
    // Trains refer to wagons by the name inside the wagon file, not by the file name.
    QSet<QByteArray> wagonNames;
    for (const DemoWagon &w : demoWagons())
        wagonNames.insert(w.name);

    // key -> the value every train of the directory holds; absent: free
    const std::map<QByteArray, std::map<QByteArray, QByteArray>> fixed = {
        {"Trains", {{"OKVoor", "1"}, {"OKMidden", "1"}}},
        {"Special", {{"OKMidden", "0"}}},
        {"Person", {{"OKVoor", "1"}, {"OKMidden", "0"}, {"OKAchter", "0"}, {"ToLeft", "0"}, {"ToRight", "1"}}},
    };
    // Also the order in which a train file must write these keys, one on each of its first five
    // lines.
    const QList<QByteArray> keyOrder = {"OKVoor", "OKMidden", "OKAchter", "ToLeft", "ToRight"};
    int total = 0;
    for (const auto &[dir, values] : fixed) {
        const QList<QByteArray> files = listFiles(at("Kivo\\" + dir), "*.trn");
        EXPECT_GE(files.size(), 2) << str(dir);
        total += files.size();
        for (const QByteArray &file : files) {
            SCOPED_TRACE(str(dir + "\\" + file));
            bool crlf = false;
            const QList<QByteArray> lines = crlfLines(readFile(at("Kivo\\" + dir + "\\" + file)), &crlf);
            EXPECT_TRUE(crlf);
            // Five flag lines and at least one more. It must be fatal, since the loop below
            // indexes the first five without a further check.
            ASSERT_GE(lines.size(), 6);
            for (int i = 0; i < keyOrder.size(); ++i) {
                const QByteArray &line = lines[i];
                ASSERT_TRUE(line.startsWith(keyOrder[i] + "=")) << str(line);
                const QByteArray value = line.mid(keyOrder[i].size() + 1);
                EXPECT_TRUE(value == "0" || value == "1") << str(line);
                const auto want = values.find(keyOrder[i]);
                // A key that the directory does not fix may be 0 or 1. For Trains these are
                // OKAchter, ToLeft and ToRight.
                if (want != values.end()) {
                    EXPECT_EQ(str(value), str(want->second)) << str(keyOrder[i]);
                }
            }
            int wagons = 0;
            for (int i = keyOrder.size(); i < lines.size(); ++i) {
                const QByteArray &line = lines[i];
                if (line.startsWith('*'))
                    continue;
                if (line.startsWith("Speed=")) {
                    // The speed line may be left out, but when present it has index 5, directly
                    // after the flags, so a second one fails.
                    EXPECT_EQ(i, keyOrder.size()) << "Speed follows the flags";
                    bool ok = false;
                    const int speed = line.mid(6).toInt(&ok);
                    // Nine characters are "Speed=" and three digits. "Speed=0050" has a value in
                    // range but is ten characters long, and fails.
                    EXPECT_TRUE(ok && speed >= 0 && speed <= 350 && line.size() <= 9) << str(line);
                    continue;
                }
                EXPECT_FALSE(line.contains('=')) << str(line);
                // This one name is allowed to have no wagon file; any other line must name a demo
                // wagon.
                if (line != kivo::fixtures::kDemoMissingWagon)
                    EXPECT_TRUE(wagonNames.contains(line)) << "unknown wagon " << str(line);
                ++wagons;
            }
            EXPECT_GE(wagons, 1);
        }
    }
    EXPECT_GE(total, 6);
}

TEST_F(DemoInstallation, TrainNamesInWindows1252ComeBackFromTheDirectoryListing) {
    const QList<QByteArray> files = listFiles(at("Kivo\\Trains"), "*.trn");
    // \xFC is the u with two dots in Windows-1252. The literal is split because the "d" after it
    // would be read as a further hex digit.
    EXPECT_TRUE(files.contains("G\xFCterzug S\xFC"
                               "d.trn"));
}

TEST_F(DemoInstallation, LanguageFileListsThreeLanguagesAndTranslatesEveryKey) {
    const QByteArray file = at("Kivo\\Kivo_Vovo.lng");
    EXPECT_EQ(languageList(file), (QList<QByteArray>{"English", "Deutsch", "Nederlands"}));

    const QByteArray text = readFile(file);
    // 0xC3 is the first byte of the German accented letters in UTF-8, so a text saved in the wrong
    // encoding would contain it.
    EXPECT_FALSE(text.contains('\xC3')) << "UTF-8 where Windows-1252 belongs";
    EXPECT_TRUE(text.contains("Form2.Caption=\xDC"
                              "ber\r\n"));
    bool crlf = false;
    const auto sections = iniSections(text, &crlf);
    EXPECT_TRUE(crlf);
    ASSERT_TRUE(sections.count("Languages"));
    EXPECT_EQ(sections.at("Languages"), (QList<QByteArray>{"Count", "1", "2", "3"}));
    EXPECT_TRUE(sections.count("English"));

    QList<QByteArray> expected;
    for (const LanguageKey &k : allLanguageKeys())
        expected.append(k.key);
    // The help file key is not among the keys of allLanguageKeys, but each translated section has
    // it.
    expected.append("Helpfile");
    QList<QByteArray> sortedExpected = expected;
    // Sorting puts equal keys side by side, where adjacent_find sees them.
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(std::adjacent_find(sortedExpected.begin(), sortedExpected.end()), sortedExpected.end())
        << "a key listed twice";

    // Serves as the default of the lookup. No translation would start with a control character, so
    // getting it back means that the key was not found.
    const QByteArray missing = "\x01missing";
    for (const QByteArray language : {"Deutsch", "Nederlands"}) {
        SCOPED_TRACE(str(language));
        ASSERT_TRUE(sections.count(language));
        QList<QByteArray> keys = sections.at(language);
        std::sort(keys.begin(), keys.end());
        // Comparing sorted lists finds missing, unknown and repeated keys in one step, whatever
        // their order in the file.
        EXPECT_EQ(keys, sortedExpected);

        // Through the program's own lookup: every key is present, numbers are
        // numbers, and the help files differ per language.
        const LanguagePass pass(file, language);
        for (const LanguageKey &k : allLanguageKeys()) {
            const QByteArray value = pass.text(k.key, missing);
            EXPECT_NE(value, missing) << str(k.key);
            EXPECT_FALSE(value.isEmpty()) << str(k.key);
            if (k.number) {
                // The default is a value that no entry would hold, so getting it back shows that
                // the number was not read.
                EXPECT_NE(pass.number(k.key, -12345), -12345) << str(k.key);
                EXPECT_GT(pass.number(k.key, 0), 0) << str(k.key);
            }
        }
        EXPECT_TRUE(pass.text("Helpfile", "").endsWith(".hlp"));
    }
    EXPECT_NE(LanguagePass(file, "Deutsch").text("Helpfile", ""),
              LanguagePass(file, "Nederlands").text("Helpfile", ""));
}

// The hot-key letter of a caption ("&&" is a literal "&"); 0 when none.
char hotKey(const QByteArray &caption, int *marks) {
    *marks = 0;
    char key = 0;
    // Stops before the last character, so caption[i + 1] exists and a "&" at the very end is no
    // mark.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            // Steps over the second "&" as well, or it would mark the character after it. In "A &&
            // &B" the pair is skipped, and the result is one mark with the key b.
            ++i;
            continue;
        }
        ++*marks;
        // Lower case makes "&S" and "&s" the same key. With several marks the last one is
        // returned, which is why callers look at the count.
        key = QChar::fromLatin1(caption[i + 1]).toLower().toLatin1();
    }
    return key;
}

TEST(DemoLanguageFile, TranslationsMarkOneHotKeyWhereTheEnglishTextHasOneAndNoTwoClashInAWindow) {
    const QList<LanguageKey> &keys = allLanguageKeys();
    const QList<QByteArray> translations[] = {germanTexts(), dutchTexts()};
    QHash<QByteArray, int> position;
    for (int i = 0; i < keys.size(); ++i)
        position.insert(keys[i].key, i);
    for (const QList<QByteArray> &texts : translations) {
        // The translations are matched to the keys by index alone, so lists of different lengths
        // must stop the test before they are read.
        ASSERT_EQ(texts.size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i].number)
                continue;
            int englishMarks = 0, marks = 0;
            hotKey(keys[i].english, &englishMarks);
            const char key = hotKey(texts[i], &marks);
            // Where the English text has no mark, the translation is not held to a number of marks
            // here.
            if (englishMarks > 0) {
                EXPECT_EQ(marks, 1) << str(keys[i].key) << ": " << str(texts[i]);
                EXPECT_TRUE(QChar::fromLatin1(key).isLetterOrNumber()) << str(texts[i]);
            }
        }
        // Captions shown together in one window or menu need distinct
        // letters, the fixed captions of that window among them.
        struct Window {
            // Keys of the captions that are looked up in the translation, followed by captions
            // that are the same in every language. A caption newly shown in one of these windows
            // has to be added to its list to be covered.
            QList<QByteArray> keys;
            QList<QByteArray> fixed;
        };
        const QList<Window> windows = {
            {{"Form2.CompTrnsBtn.Caption", "Form2.AbouttrnsBtn.Caption", "Form7.HelpBtn.Caption",
              "Form2.NewSeasonChkBx.Caption", "Form2.CatenaryChkBx.Caption", "Form2.FastComputerChkBx.Caption",
              "Form2.PriorityChkBx.Caption"},
             {"&OK"}},
            {{"Form7.HelpBtn.Caption", "Form7.RemoveBtn.Caption", "Form7.NewBtn.Caption", "Form7.SaveAsBtn.Caption",
              "Form7.UndoBtn.Caption", "Form7.PreviewChkBx.Caption"},
             {"&OK", "&A", "&D", "&L", "&R", "&Person", "&Special", "&Trains"}},
            {{"Form10.Moveleft1.Caption", "Form10.Moveright1.Caption", "Form10.Remove1.Caption",
              "Form10.TestRun1.Caption"},
             {}},
            {{"Form5.StretchChkBx.Caption", "Form5.ShowAllChkBx.Caption"}, {}},
            {{"Form11.ChangeBtn.Caption", "Form8.CancelBtn.Caption"}, {}},
        };
        for (const Window &window : windows) {
            QSet<char> used;
            for (const QByteArray &fixed : window.fixed) {
                int marks = 0;
                used.insert(hotKey(fixed, &marks));
            }
            for (const QByteArray &k : window.keys) {
                // Must be fatal: the lookup below would insert an unknown key with index 0 and so
                // test the first text instead.
                ASSERT_TRUE(position.contains(k)) << str(k);
                int marks = 0;
                const char letter = hotKey(texts[position[k]], &marks);
                // A caption without a mark gives 0, which is entered like a letter. Two such
                // captions in one window therefore fail as well.
                EXPECT_FALSE(used.contains(letter)) << str(k) << ": " << str(texts[position[k]]);
                used.insert(letter);
            }
        }
    }
}

TEST_F(DemoInstallation, ControlIniHoldsSomeKivoKeysBetweenTheOtherScreenSaversSections) {
    // Asked for in lower case, while the file is written as Control.ini.
    const QByteArray text = readFile(at("control.ini"));
    EXPECT_TRUE(text.contains(demoForeignSectionBefore()));
    EXPECT_TRUE(text.contains(demoForeignSectionAfter()));
    const qsizetype kivo = text.indexOf("[Screensaver.KIVO]\r\n");
    ASSERT_GE(kivo, 0);
    // The checks above make sure that both foreign sections are present; otherwise an index of -1
    // would satisfy this comparison.
    EXPECT_LT(text.indexOf(demoForeignSectionBefore()), kivo);
    EXPECT_GT(text.indexOf(demoForeignSectionAfter()), kivo);
    EXPECT_TRUE(text.contains("\r\n;")) << "a comment line";

    bool crlf = false;
    const auto sections = iniSections(text, &crlf);
    EXPECT_TRUE(crlf);
    const QList<QByteArray> &keys = sections.at("Screensaver.KIVO");
    EXPECT_GE(keys.size(), 3);
    EXPECT_LT(keys.size(), 16) << "some keys stay at their defaults";
    EXPECT_FALSE(sections.at("Screensaver.Starfield").isEmpty());
}

TEST(InstallationBuilder, RemovesTheDataDirectoryWhateverItsCase) {
    QTemporaryDir dir;
    InstallationBuilder b(dir.path());
    b.makeDirectory("KIVO\\Trains");
    // Written with "/" where the line above uses "\", so the builder has to accept both
    // separators.
    b.writeFile("KIVO/Trains/x.wgn", "NAAM=x\r\n");
    b.writeControlIni("[a]\r\n");
    b.removeDataDir();
    EXPECT_FALSE(directoryExists(b.dataDir()));
    // Control.ini lies beside the data directory, not in it, and must survive.
    EXPECT_TRUE(fileExists(b.systemRoot() + "\\Control.ini"));
}

// The generator program, as ./run.sh starts it.
class MakeDemo : public ::testing::Test {
  protected:
    void SetUp() override {
        exe_ = QStringLiteral(KIVO_TEST_BINARY_DIR "/tools/kivo_make_demo");
        if (!QFileInfo(exe_).isExecutable())
            GTEST_SKIP() << "kivo_make_demo is not built";
        ASSERT_TRUE(dir_.isValid());
    }
    int run(const QStringList &args) {
        QProcess p;
        p.start(exe_, args);
        // False when the program does not start or needs more than a minute. The -1 keeps that
        // apart from a successful exit.
        if (!p.waitForFinished(60000))
            return -1;
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    // Every file below dir, relative path -> content.
    static std::map<QString, QByteArray> tree(const QString &dir) {
        std::map<QString, QByteArray> files;
        // A list of directories still to visit replaces recursion. Subdirectories are added at its
        // end, and the loop stops when none is left.
        QList<QString> todo = {dir};
        while (!todo.isEmpty()) {
            const QDir d(todo.takeFirst());
            // Hidden files are included, so a comparison of two trees also notices those. Empty
            // directories leave no entry.
            for (const QFileInfo &fi : d.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (fi.isDir()) {
                    todo.append(fi.filePath());
                } else {
                    QFile f(fi.filePath());
                    f.open(QIODevice::ReadOnly);
                    // Keys are relative to dir, which makes trees from different places
                    // comparable.
                    files[QDir(dir).relativeFilePath(fi.filePath())] = f.readAll();
                }
            }
        }
        return files;
    }
    QString exe_;
    QTemporaryDir dir_;
};

TEST_F(MakeDemo, KeepsAnEarlierDemoAndReplacesItWholeOnlyWhenAskedTo) {
    const QString windows = dir_.path() + QStringLiteral("/windows");
    ASSERT_EQ(run({windows}), 0);
    const auto first = tree(windows);
    EXPECT_GT(first.size(), 50u);

    // Leave traces of a run of the program: a new train, a changed one, a
    // setting, a stray wagon file.
    InstallationBuilder b(windows);
    b.addTrain("Special", "Mine", "OKVoor=1\r\n");
    b.addTrain("Person", "Dorpsbus", "OKVoor=1\r\n");
    b.addWagon("stray.wgn", "NAAM=Stray\r\n");
    b.writeControlIni("[Screensaver.KIVO]\r\nLanguage=Deutsch\r\n");
    const auto used = tree(windows);
    // Makes sure that the edits changed something; otherwise the comparison after the second run
    // would prove nothing.
    ASSERT_NE(used, first);

    // A second run keeps what the user saved, byte for byte.
    ASSERT_EQ(run({windows}), 0);
    EXPECT_EQ(tree(windows), used);

    // --fresh writes the demo anew: exactly the first one again.
    ASSERT_EQ(run({windows, "--fresh"}), 0);
    // Equality of the whole tree means that the added train and the stray wagon are gone, the
    // changed train is restored, and the generator writes the same bytes on each run.
    EXPECT_EQ(tree(windows), first);
}

TEST_F(MakeDemo, CopiesTheGivenScreensaverUnderBothNames) {
    const QString windows = dir_.path() + QStringLiteral("/windows");
    const QString program = dir_.path() + QStringLiteral("/saver");
    const QByteArray content = "#!/bin/sh\necho demo screensaver\n";
    {
        // The enclosing block closes the file, and so writes out its content, before the generator
        // copies it.
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    ASSERT_EQ(run({windows, "--screensaver", program}), 0);
    for (const QString &name : {QStringLiteral("Kivo.scr"), QStringLiteral("KIVO Screensaver.scr")}) {
        QFile f(windows + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(f.readAll(), content);
        // The source was created without any execute permission being set, so the generator has to
        // set it on the copies.
        EXPECT_TRUE(QFileInfo(f).isExecutable());
    }
    // A screensaver that cannot be found and a call without a target directory must both be
    // reported through the exit code.
    EXPECT_NE(run({windows, "--screensaver", dir_.path() + QStringLiteral("/missing")}), 0);
    EXPECT_NE(run({}), 0);
}

} // namespace
