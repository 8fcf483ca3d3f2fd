/*
 * Checks how the program's settings travel between memory and Control.ini: parsing of numbers,
 * loading, saving, the custom colour list, the launcher's two values and the reads made while the
 * main window is created. The usual path is to put exact bytes into a fresh temporary directory
 * through its native path, call the code under test with the Windows-style path, and compare
 * either the loaded fields or the raw bytes left on disk. Expected bytes come from literals or
 * from a second directory that reaches the same state by another route. Some tests also change
 * process-wide state, such as the file size limit, or need a child process, so the order of their
 * steps matters.
 */
#include "settings/Settings.h"
#include "SettingsFiles.h"
#include "platform/Files.h"
#include "platform/InPlaceJournal.h"
#include "platform/PlatformError.h"
#include "platform/ProfileFile.h"
#include "program/Startup.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/ReadOnlyDirectory.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;
using kivo::test::bytesOf;
using kivo::test::putBytes;
using kivo::test::TempDir;
using kivo::test::utf16File;

namespace {

// What a save of default settings writes, up to but not including the CustomColors line. The order
// is the fixed order in which missing keys are added, so a reordering here has to match the
// writer. Colours are decimal: 13684991 is 0xD0D0FF and 15138775 is 0xE6FFD7, the same two colours
// that the default custom list holds.
const QByteArray kDefaultSection = "[Screensaver.KIVO]\r\n"
                                   "TwoDaySeason=0\r\n"
                                   "Catenary=1\r\n"
                                   "Fast=0\r\n"
                                   "KIV2Prty=1\r\n"
                                   "TrainCompPreviewZoom=2\r\n"
                                   "TrainCompositionPreview=1\r\n"
                                   "Stretch=0\r\n"
                                   "ShowAll=0\r\n"
                                   "Language=English\r\n"
                                   "ErrColor0=255\r\n"
                                   "ErrColor1=13684991\r\n"
                                   "ErrColor2=255\r\n"
                                   "ErrColor3=15138775\r\n"
                                   "ErrColor4=255\r\n";

// The list expected when the CustomColors key is absent: two colours in front and fourteen empty
// slots. An empty slot is nullopt, which is different from black (0).
std::vector<std::optional<Colour>> defaultCustomColors() {
    std::vector<std::optional<Colour>> c(16);
    c[0] = 0xD0D0FF;
    c[1] = 0xE6FFD7;
    return c;
}

// Compares loaded values (o, s) with expected ones (eo, es) field by field. The checks do not stop
// at the first difference, so one run shows which fields are wrong, and the label tells which
// table row they belong to. A new setting needs its own line here, or the load and round-trip
// tests will not notice it.
void expectSame(const ScreensaverOptions &o, const ProgramSettings &s, const ScreensaverOptions &eo,
                const ProgramSettings &es, const char *what) {
    EXPECT_EQ(o.TwoDaySeason, eo.TwoDaySeason) << what;
    EXPECT_EQ(o.Catenary, eo.Catenary) << what;
    EXPECT_EQ(o.Fast, eo.Fast) << what;
    EXPECT_EQ(s.Kiv2Priority, es.Kiv2Priority) << what;
    EXPECT_EQ(s.PreviewZoom, es.PreviewZoom) << what;
    EXPECT_EQ(s.CompositionPreviewOn, es.CompositionPreviewOn) << what;
    EXPECT_EQ(s.StretchPictures, es.StretchPictures) << what;
    EXPECT_EQ(s.ShowAllWagons, es.ShowAllWagons) << what;
    EXPECT_EQ(s.CurrentLanguage, es.CurrentLanguage) << what;
    EXPECT_EQ(s.ErrorColors, es.ErrorColors) << what;
}

} // namespace

// Decimal input is held to the signed 32-bit range, while hexadecimal input is taken as a 32-bit
// pattern: 0xFFFFFFFF gives -1, but decimal 2147483648 gives the default. A minus sign is accepted
// before decimal digits only, and neither a plus sign nor a leading blank is accepted.
TEST(ParseProfileInt, DecimalAndHexadecimal) {
    const struct {
        QByteArray text;
        // The smallest int is spelled -2147483647 - 1 because the literal 2147483648 does not fit
        // an int before the minus is applied.
        int expected;
    } cases[] = {
        {"0", 0},
        {"123", 123},
        {"007", 7},
        {"-45", -45},
        {"0x1F", 31},
        {"0X1f", 31},
        {"$ff", 255},
        {"0x0000000010", 16},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0xFFFFFFFF", -1},
        {"$80000000", -2147483647 - 1},
        // not integers, or out of the 32-bit range: the default
        {"", -7},
        {"-", -7},
        {"$", -7},
        {"0x", -7},
        {"yes", -7},
        {"12a", -7},
        {" 12", -7},
        {"+5", -7},
        {"-0x10", -7},
        {"1.5", -7},
        {"2147483648", -7},
        {"-2147483649", -7},
        {"0x100000000", -7},
        {"99999999999999999999", -7},
    };
    // The default passed in is -7, a value that no valid row produces, so a fallback cannot be
    // mistaken for a parsed number.
    for (const auto &c : cases)
        EXPECT_EQ(parseProfileInt(c.text, -7), c.expected) << c.text.constData();
}

// Covers fallbacks and conversions. Any nonzero integer turns a flag on (2, -1 and 0x10 do), and
// text that is no integer gives the default. The zoom keeps its low 16 bits: 70000 - 65536 = 4464,
// and -1 becomes 65535. A language loses the blanks around it, and an empty one stays empty
// instead of turning into English.
TEST(LoadSettings, ValuesOfTheSection) {
    const ScreensaverOptions defaultOptions;
    const ProgramSettings defaults;
    const struct {
        const char *what;
        QByteArray file; // empty: no file at all
        ScreensaverOptions options;
        // Literals with \xE7 are split before "ais" because a hexadecimal escape takes in as many
        // hexadecimal digits as follow, and the letter a is one.
        ProgramSettings settings;
    } cases[] = {
        {"no file", "", defaultOptions, defaults},
        {"no section; other sections are not read",
         "[Other]\r\nCatenary=0\r\nLanguage=Deutsch\r\n[Screensaver.KIVO2]\r\nFast=1\r\n", defaultOptions, defaults},
        {"yes is not an integer", "[Screensaver.KIVO]\r\nCatenary=yes\r\n", defaultOptions, defaults},
        {"hexadecimal flag",
         "[Screensaver.KIVO]\r\nCatenary=0x10\r\nTwoDaySeason=$1\r\n",
         {.TwoDaySeason = true, .Catenary = true},
         defaults},
        {"flags off and on",
         "[screensaver.kivo]\r\ncatenary=0\r\nFast=2\r\nKIV2Prty=0\r\nStretch=1\r\nShowAll=-1\r\n"
         "TrainCompositionPreview=0\r\n",
         {.Catenary = false, .Fast = true},
         {.Kiv2Priority = false, .CompositionPreviewOn = false, .StretchPictures = true, .ShowAllWagons = true}},
        {"zoom is 16-bit",
         "[Screensaver.KIVO]\r\nTrainCompPreviewZoom=70000\r\n",
         defaultOptions,
         {.PreviewZoom = 4464}},
        {"negative zoom", "[Screensaver.KIVO]\r\nTrainCompPreviewZoom=-1\r\n", defaultOptions, {.PreviewZoom = 65535}},
        {"zoom not a number", "[Screensaver.KIVO]\r\nTrainCompPreviewZoom=four\r\n", defaultOptions, defaults},
        {"language as text",
         "[Screensaver.KIVO]\r\nLanguage= Fran\xE7"
         "ais \r\n",
         defaultOptions,
         {.CurrentLanguage = "Fran\xE7"
                             "ais"}},
        {"empty language is empty", "[Screensaver.KIVO]\r\nLanguage=\r\n", defaultOptions, {.CurrentLanguage = ""}},
        {"colours",
         "[Screensaver.KIVO]\r\nErrColor0=16711680\r\nErrColor2=0xFF00\r\nErrColor3=-1\r\nErrColor4=x\r\n",
         defaultOptions,
         {.ErrorColors = {16711680, 13684991, 0xFF00, 0xFFFFFFFF, 255}}},
    };
    for (const auto &c : cases) {
        TempDir tmp;
        if (!c.file.isEmpty())
            putBytes(tmp.native("Control.ini"), c.file);
        // The flags start as the opposite of their defaults, so the rows that expect defaults also
        // show that loadSettings assigns the options itself and does not keep what the caller had
        // in them.
        ScreensaverOptions options{.TwoDaySeason = true, .Catenary = false, .Fast = true};
        ProgramSettings s;
        loadSettings(tmp.win("Control.ini"), options, s);
        expectSame(options, s, c.options, c.settings, c.what);
    }
}

// Unlike the flags, an error colour that is missing or unreadable keeps the value the caller
// passed in. Only ErrColor2 has a valid number here, so {1, 2, 3, 4, 5} becomes {1, 2, 9, 4, 5}.
TEST(LoadSettings, ColourDefaultsAreTheCurrentValues) {
    TempDir tmp;
    putBytes(tmp.native("Control.ini"), "[Screensaver.KIVO]\r\nErrColor2=9\r\nErrColor4=junk\r\n");
    ScreensaverOptions options;
    ProgramSettings s;
    s.ErrorColors = {1, 2, 3, 4, 5};
    // The path is spelled in another case than the file on disk; the load has to find it anyway,
    // as on Windows.
    loadSettings(tmp.win("control.INI"), options, s);
    EXPECT_EQ(s.ErrorColors, (std::array<Colour, 5>{1, 2, 9, 4, 5}));
}

// The CustomColors line comes last, after the keys of the section constant, and holds six-digit
// hexadecimal numbers where the error colours are decimal.
TEST(SaveSettings, NewFileHoldsEveryKeyInOrder) {
    TempDir tmp;
    saveSettings(tmp.win("Control.ini"), ScreensaverOptions{}, ProgramSettings{}, defaultCustomColors());
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), kDefaultSection + "CustomColors=D0D0FF,E6FFD7\r\n");
}

// Keys already present are rewritten where they stand and keep their spelling, so "fast = 2"
// becomes "fast=1" with the blanks gone. Missing keys are added in the fixed order at the end of
// the section, ahead of the blank line that parts it from [Last]. Foreign keys, other sections,
// mixed line endings and the unterminated last line stay byte for byte.
TEST(SaveSettings, ChangesOnlyItsOwnKeys) {
    TempDir tmp;
    putBytes(tmp.native("CONTROL.INI"), "; shared file\r\n"
                                        "[Screensaver.Other]\n"
                                        "  Fast = 1  \n"
                                        "\n"
                                        "[screensaver.kivo]\r\n"
                                        "Extra=keep me\r\n"
                                        "fast = 2\r\n"
                                        "Language=deutsch\r\n"
                                        "CustomColors=ABCDEF\r\n"
                                        "\r\n"
                                        "[Last]\r\n"
                                        "x=1");
    ScreensaverOptions options;
    ProgramSettings s;
    loadSettings(tmp.win("Control.ini"), options, s);
    EXPECT_TRUE(options.Fast);
    s.CurrentLanguage = "Deutsch";
    // Error colours are written as signed numbers, so 0xFFFFFFFF appears in the file as -1.
    s.ErrorColors[3] = 0xFFFFFFFF;
    // White and black are left out of the saved list. With nothing else in it there is no value to
    // write, and the old CustomColors=ABCDEF line has to disappear.
    std::vector<std::optional<Colour>> custom(16);
    custom[0] = 0xFFFFFF;
    custom[5] = 0x000000;
    saveSettings(tmp.win("Control.ini"), options, s, custom);
    EXPECT_EQ(bytesOf(tmp.native("CONTROL.INI")), "; shared file\r\n"
                                                  "[Screensaver.Other]\n"
                                                  "  Fast = 1  \n"
                                                  "\n"
                                                  "[screensaver.kivo]\r\n"
                                                  "Extra=keep me\r\n"
                                                  "fast=1\r\n"
                                                  "Language=Deutsch\r\n"
                                                  "TwoDaySeason=0\r\n"
                                                  "Catenary=1\r\n"
                                                  "KIV2Prty=1\r\n"
                                                  "TrainCompPreviewZoom=2\r\n"
                                                  "TrainCompositionPreview=1\r\n"
                                                  "Stretch=0\r\n"
                                                  "ShowAll=0\r\n"
                                                  "ErrColor0=255\r\n"
                                                  "ErrColor1=13684991\r\n"
                                                  "ErrColor2=255\r\n"
                                                  "ErrColor3=-1\r\n"
                                                  "ErrColor4=255\r\n"
                                                  "\r\n"
                                                  "[Last]\r\n"
                                                  "x=1");
}

// The values sit at the edges: the largest 16-bit zoom, and colours with the top bit set, which
// have to survive being stored as signed numbers and read back.
TEST(SaveSettings, WhatIsSavedLoadsBack) {
    TempDir tmp;
    const ScreensaverOptions options{.TwoDaySeason = true, .Catenary = false, .Fast = true};
    const ProgramSettings s{.CurrentLanguage = "'Fran\xE7"
                                               "ais'",
                            .Kiv2Priority = false,
                            .PreviewZoom = 65535,
                            .CompositionPreviewOn = false,
                            .StretchPictures = true,
                            .ShowAllWagons = true,
                            .ErrorColors = {0, 0xFFFFFF, 0x123456, 0xFFFFFFFF, 0x80000000}};
    // An empty colour list means that no CustomColors key is written, which is why the read at the
    // end gives the default pair and not an empty list.
    saveSettings(tmp.win("Control.ini"), options, s, {});
    ScreensaverOptions o2;
    ProgramSettings s2;
    loadSettings(tmp.win("Control.ini"), o2, s2);
    ProgramSettings expected = s;
    expected.CurrentLanguage = "Fran\xE7"
                               "ais"; // the reader takes one pair of quotes off
    expectSame(o2, s2, options, expected, "round trip");
    EXPECT_EQ(readCustomColors(tmp.win("Control.ini")), defaultCustomColors()); // no key: the default again
}

TEST(SaveSettings, MissingWindowsDirectoryFailsAtTheFirstKey) {
    TempDir tmp;
    const QByteArray path = tmp.win("nowhere\\Control.ini");
    try {
        saveSettings(path, ScreensaverOptions{}, ProgramSettings{}, {});
        // Without this line a save that throws nothing would pass, since the only check sits in
        // the catch block.
        ADD_FAILURE() << "saving into a missing directory reported no error";
    } catch (const PlatformError &e) {
        // The message names the native path, not the Windows one that was passed in, followed by
        // the system's text for the error on a line of its own.
        EXPECT_EQ(e.message(), "Unable to write to " + nativePath(path) + "\nNo such file or directory");
    }
}

// The file may grow only so far (SIGXFSZ is at its default action, which
// would end the process if the writer did not ignore it): the save fails
// with the message, and the file is as it was, with no temporary left.
TEST(SaveSettings, AFailedSaveLeavesTheFileAsItWas) {
    TempDir tmp;
    const QByteArray start = "[Other]\r\nx=1\r\n";
    putBytes(tmp.native("Control.ini"), start);

    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limited = old;
    // The start is 14 bytes, so the limit is 54, far less than the full section needs: the write
    // begins and then fails partway. Only the soft limit is lowered; the hard limit stays as it
    // was, so the old value can be set again afterwards. That happens before the checks, because
    // the limit applies to the whole process.
    limited.rlim_cur = rlim_t(start.size() + 40);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // A starting text that no error produces, so a save that wrongly succeeds fails the comparison
    // below.
    QString message = "<none>";
    try {
        saveSettings(tmp.win("Control.ini"), ScreensaverOptions{}, ProgramSettings{}, defaultCustomColors());
    } catch (const PlatformError &e) {
        message = e.message();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(message, "Unable to write to " + tmp.native("Control.ini") + "\nFile too large");
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), start);
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files).join(' '), "Control.ini");
}

namespace {

// Settings in which every key has a value of its own (as far as flags allow:
// each flag differs from its default and from its neighbours).
struct DistinctSettings {
    // The key-by-key table below spells most of these values out as text. A value changed here
    // must be changed there too, or the comparison fails for no fault of the writer.
    ScreensaverOptions options{.TwoDaySeason = true, .Catenary = false, .Fast = true};
    ProgramSettings s{.CurrentLanguage = "Nederlands",
                      .Kiv2Priority = false,
                      .PreviewZoom = 3,
                      .CompositionPreviewOn = false,
                      .StretchPictures = true,
                      .ShowAllWagons = true,
                      .ErrorColors = {11, 2222, 333333, 44444444, 5}};
    // The colours sit in slots 2 and 7 with gaps around them. The file holds only the list
    // A1B2C3,0F0E0D, so reading it back puts them in slots 0 and 1.
    std::vector<std::optional<Colour>> custom = [] {
        std::vector<std::optional<Colour>> c(16);
        c[2] = 0xA1B2C3;
        c[7] = 0x0F0E0D;
        return c;
    }();
};

// What the writes of the keys one after another, in their fixed order, give.
QByteArray keyByKey(const QByteArray &path, const DistinctSettings &d) {
    // The order is part of the expected result: keys missing from the file are added one after
    // another, so a swap of two rows would change the bytes. Only the language is taken from the
    // argument; the other values are fixed text.
    const std::pair<const char *, QByteArray> keys[] = {
        {"TwoDaySeason", "1"},
        {"Catenary", "0"},
        {"Fast", "1"},
        {"KIV2Prty", "0"},
        {"TrainCompPreviewZoom", "3"},
        {"TrainCompositionPreview", "0"},
        {"Stretch", "1"},
        {"ShowAll", "1"},
        {"Language", d.s.CurrentLanguage},
        {"ErrColor0", "11"},
        {"ErrColor1", "2222"},
        {"ErrColor2", "333333"},
        {"ErrColor3", "44444444"},
        {"ErrColor4", "5"},
    };
    // Each call is a separate write of the file, which makes this a slow but simple reference for
    // the single replacement done by saveSettings.
    for (const auto &[key, value] : keys)
        writePrivateProfileString(kSettingsSection, key, value, path);
    writePrivateProfileString(kSettingsSection, "CustomColors", QByteArray("A1B2C3,0F0E0D"), path);
    return bytesOf(QFile::decodeName(nativePath(path).toLocal8Bit()));
}

} // namespace

// OK applies every key's write to the bytes in memory, in order: the file is
// byte for byte what the key-by-key writes give, on files of every shape.
TEST(SaveSettings, OneReplacementGivesWhatKeyByKeyWritesGive) {
    // The shapes are: no file, the section between others, two sections of the same name with bare
    // line feeds, a UTF-8 mark directly before the header, lone carriage returns, and a last line
    // without an ending and no section at all.
    const QByteArray starts[] = {
        "",
        "; "
        "shared\r\n[Screensaver.Other]\r\nFast=9\r\n\r\n[Screensaver.KIVO]\r\nExtra=keep\r\nCatenary=1\r\n\r\n[Z]\r\n",
        "[screensaver.kivo]\nlanguage = English \nCustomColors=FFFFFF\n[screensaver.kivo]\nFast=0\n",
        "\xEF\xBB\xBF[Screensaver.KIVO]\r\nTwoDaySeason=0\r\n",
        "[A]\rk=1\r[Screensaver.KIVO]\rStretch=0\r\r\n\n",
        "[Other]\r\nx=1",
    };
    const DistinctSettings d;
    for (const QByteArray &start : starts) {
        TempDir once, byKey;
        if (!start.isEmpty()) {
            putBytes(once.native("Control.ini"), start);
            putBytes(byKey.native("Control.ini"), start);
        }
        saveSettings(once.win("Control.ini"), d.options, d.s, d.custom);
        // The reference is built in its own directory from the same start, so neither way of
        // saving sees the other's output.
        const QByteArray expected = keyByKey(byKey.win("Control.ini"), d);
        EXPECT_EQ(bytesOf(once.native("Control.ini")), expected) << start.toHex().constData();
        // Counts the headers in both spellings, since an existing header keeps its case. If the
        // section were not recognised, for example behind the UTF-8 mark, a new one would be
        // appended and the count would be one too high. The start that already has two sections
        // must keep exactly two.
        EXPECT_EQ(expected.count("[Screensaver.KIVO]") + expected.count("[screensaver.kivo]"),
                  start.contains("[screensaver.kivo]") ? 2 : 1)
            << "no second section: " << start.toHex().constData();
    }
}

// A UTF-16LE Control.ini (mark FF FE) is read and saved as UTF-16LE: the
// settings read back, and the file is byte for byte what the same save gives
// on the same text in Windows-1252, in UTF-16LE; characters outside the code
// page in other sections stay.
TEST(SaveSettings, AUtf16ControlIniIsReadAndSavedInUtf16) {
    // The texts stay within Windows-1252, including the accented letters and the euro sign,
    // because the narrow file has to hold the same text.
    const QString starts[] = {
        QString(),
        u"; shared\r\n[Screensaver.Other]\r\nFast=9\r\n\r\n[Screensaver.KIVO]\r\nExtra=k\u00E9\u00E9p\r\n"
        u"Catenary=1\r\nLanguage=Fran\u00E7ais\r\n\r\n[Z]\r\n"_qs,
        u"[screensaver.kivo]\nlanguage = English \nStretch=0\n[Z]\nk=\u20AC\n"_qs,
    };
    const DistinctSettings d;
    for (const QString &start : starts) {
        TempDir wide, narrow;
        // The wide file is written even for an empty text: it then holds just the two mark bytes,
        // which are what tells the save to use UTF-16. The narrow counterpart of that case is a
        // missing file.
        putBytes(wide.native("Control.ini"), utf16File(start));
        if (!start.isEmpty())
            putBytes(narrow.native("Control.ini"), toAnsi(start));
        ScreensaverOptions o;
        ProgramSettings loaded;
        loadSettings(wide.win("Control.ini"), o, loaded);
        ScreensaverOptions o2;
        ProgramSettings loaded2;
        loadSettings(narrow.win("Control.ini"), o2, loaded2);
        expectSame(o, loaded, o2, loaded2, "loaded");

        saveSettings(wide.win("Control.ini"), d.options, d.s, d.custom);
        saveSettings(narrow.win("Control.ini"), d.options, d.s, d.custom);
        // The narrow result is widened and given the mark, so the two saves may differ in encoding
        // only, not in any character or line ending.
        EXPECT_EQ(bytesOf(wide.native("Control.ini")), utf16File(fromAnsi(bytesOf(narrow.native("Control.ini")))))
            << start.toStdString();
        // The objects still hold the values of the first load, so this load has to replace them
        // with the saved ones.
        loadSettings(wide.win("Control.ini"), o, loaded);
        expectSame(o, loaded, d.options, d.s, "saved");
        const std::vector<std::optional<Colour>> colours = readCustomColors(wide.win("Control.ini"));
        EXPECT_EQ(colours.at(0), 0xA1B2C3u); // the colours written, in their order
        EXPECT_EQ(colours.at(1), 0x0F0E0Du);
    }

    TempDir tmp;
    // Two of these letters and the character beyond U+FFFF, which takes two UTF-16 units, have no
    // place in Windows-1252. A save that passed the whole file through the code page would lose
    // them.
    const QString other = u"[Other]\r\nCity=\u0141\u00F3d\u017A\r\nPair=\U0001F682\r\n"_qs;
    putBytes(tmp.native("Control.ini"), utf16File(other + u"[Screensaver.KIVO]\r\nFast=0\r\n"_qs));
    saveSettings(tmp.win("Control.ini"), d.options, d.s, d.custom);
    // The expected start includes the section header, so it also shows that the save used the
    // existing section and put nothing between it and [Other].
    EXPECT_TRUE(bytesOf(tmp.native("Control.ini")).startsWith(utf16File(other + u"[Screensaver.KIVO]\r\n"_qs)));
}

// The whole save is one replacement of the file: one rename into its name.
TEST(SaveSettings, OKReplacesTheFileOnce) {
    TempDir tmp;
    putBytes(tmp.native("Control.ini"), "[Screensaver.KIVO]\r\nFast=0\r\n");
    // The watch begins after the file has been put in place, so only the save's own events are
    // seen. Being non-blocking, the read fails once the queue is empty, and that ends the loop
    // below; a blocking one would wait forever.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(tmp.dir.path()).constData(), IN_MOVED_TO | IN_CREATE), 0);
    const DistinctSettings d;
    saveSettings(tmp.win("Control.ini"), d.options, d.s, d.custom);
    int renamesIntoControlIni = 0;
    // The buffer is aligned for the event structure because its bytes are read through a cast
    // pointer.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            // Only a rename onto the final name counts. Creations are reported as well but not
            // counted, since a temporary file may be created under another name first.
            if (e->len && QByteArray(e->name) == "Control.ini" && (e->mask & IN_MOVED_TO))
                ++renamesIntoControlIni;
            // Events vary in length: a fixed header, then len bytes of name padded with zeros. The
            // next event starts after both.
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(renamesIntoControlIni, 1);
    EXPECT_EQ(QDir(tmp.dir.path()).entryList(QDir::Files).join(' '), "Control.ini");
}

// A Windows directory that refuses new files, with a Control.ini that may be
// written: the save rewrites the file in place, as the profile functions do.
TEST(SaveSettings, ReadOnlyWindowsDirectoryWithAWritableFile) {
    TempDir dir, reference;
    const QByteArray start = "[Other]\r\nx=1\r\n[Screensaver.KIVO]\r\nFast=0\r\nLanguage=Deutsch\r\n";
    putBytes(dir.native("Control.ini"), start);
    putBytes(reference.native("Control.ini"), start);
    // Gives write permission to everyone, so that the file itself can be written whichever user
    // the save runs as, and only the directory refuses.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.native("Control.ini")).constData(), 0666), 0);
    const DistinctSettings d;
    // The reference save runs in an ordinary writable directory; the save in place must arrive at
    // the same bytes.
    saveSettings(reference.win("Control.ini"), d.options, d.s, d.custom);

    // The outcome comes back as a number: 0 for a save without an error, 1 for a PlatformError.
    // The exception is caught inside the callback so that it does not have to cross the helper.
    const int code = test::inReadOnlyDirectory(dir.dir.path(), [&] {
        try {
            saveSettings(dir.win("Control.ini"), d.options, d.s, d.custom);
        } catch (const PlatformError &) {
            return 1;
        }
        return 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(bytesOf(dir.native("Control.ini")), bytesOf(reference.native("Control.ini")));
    EXPECT_EQ(QDir(dir.dir.path()).entryList(QDir::Files).join(' '), "Control.ini");
}

namespace {

// SIGKILL cannot be caught or ignored, so no destructor or handler can tidy up after it: the file
// stays exactly as it was at this step.
void killWhenWrittenBeforeTheCut(InPlaceStep step) {
    if (step == InPlaceStep::Written)
        ::raise(SIGKILL);
}

} // namespace

// OK killed in place after the new bytes but before the cut leaves the new
// section followed by the old tail; the next OK first completes that save,
// then applies its own writes to the whole file: the file is what the two
// saves give one after the other, with no stray line of the old tail.
TEST(SaveSettings, TheNextSaveCompletesAKilledSaveInPlaceFirst) {
    TempDir dir, reference;
    // The 3000-character language makes the old file much longer than the new one. Only then is
    // there an old tail left behind when the save dies before the cut.
    const QByteArray start =
        "[Screensaver.KIVO]\r\nLanguage=" + QByteArray(3000, 'L') + "\r\nFast=0\r\n[Screensaver.Other]\r\nSpeed=3\r\n";
    putBytes(dir.native("Control.ini"), start);
    putBytes(reference.native("Control.ini"), start);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.native("Control.ini")).constData(), 0666), 0);
    const DistinctSettings first;
    // The second save differs from the first in the language and in Fast, so the final bytes tell
    // whether it was applied on top of the first.
    DistinctSettings second;
    second.s.CurrentLanguage = "Deutsch";
    second.options.Fast = false;
    saveSettings(reference.win("Control.ini"), first.options, first.s, first.custom);
    saveSettings(reference.win("Control.ini"), second.options, second.s, second.custom);

    // The hook is set inside the callback, which runs in a process of its own: the kill ends that
    // process, and the test goes on to look at the file it left.
    const auto save = [&](const DistinctSettings &d, InPlaceStepHook hook) {
        return test::inReadOnlyDirectory(dir.dir.path(), [&] {
            setInPlaceStepHook(hook);
            try {
                saveSettings(dir.win("Control.ini"), d.options, d.s, d.custom);
            } catch (const PlatformError &) {
                return 1;
            }
            return 0;
        });
    };
    // A callback ended by a signal is reported as 100 plus the signal number, here 100 + 9 = 109,
    // which keeps it apart from the return values 0 and 1.
    ASSERT_EQ(save(first, killWhenWrittenBeforeTheCut), 100 + SIGKILL);
    // An unchanged length shows that the kill came before the cut; had the file already been
    // shortened, the next save would have nothing to complete.
    ASSERT_EQ(bytesOf(dir.native("Control.ini")).size(), start.size()); // not cut yet
    EXPECT_EQ(save(second, nullptr), 0);
    EXPECT_EQ(bytesOf(dir.native("Control.ini")), bytesOf(reference.native("Control.ini")));
    // Hidden files are listed too, so a leftover with a name that starts with a dot would show up.
    EXPECT_EQ(QDir(dir.dir.path()).entryList(QDir::Files | QDir::Hidden).join(' '), "Control.ini");
}

// Empty slots, white and black are skipped, and the rest are joined in slot order as six
// upper-case digits, padded with zeros. 0x01000010 loses its top byte and becomes 000010. When
// nothing remains the result is nullopt, not an empty text, and the save then removes the key.
TEST(CustomColors, WrittenValue) {
    std::vector<std::optional<Colour>> mixed(16);
    mixed[0] = 0x0000FF;
    mixed[2] = 0xFFFFFF;
    mixed[3] = 0x000000;
    mixed[7] = 0xabcdef;
    mixed[15] = 0x01000010; // only the 24 bits of the colour count
    std::vector<std::optional<Colour>> whiteAndBlack(16, Colour(0xFFFFFF));
    whiteAndBlack[4] = 0;
    EXPECT_EQ(customColorsValue(mixed), QByteArray("0000FF,ABCDEF,000010"));
    EXPECT_EQ(customColorsValue(whiteAndBlack), std::nullopt);
    EXPECT_EQ(customColorsValue(std::vector<std::optional<Colour>>(16)), std::nullopt);
    EXPECT_EQ(customColorsValue({}), std::nullopt);
}

TEST(CustomColors, OnlyWhiteAndBlackRemovesTheKey) {
    TempDir tmp;
    // The section that follows has a key of the same name, which must outlive the removal of the
    // program's own.
    putBytes(tmp.native("Control.ini"), kDefaultSection + "CustomColors=ABCDEF\r\n[Next]\r\nCustomColors=1\r\n");
    std::vector<std::optional<Colour>> custom(16, Colour(0xFFFFFF));
    custom[1] = 0;
    saveSettings(tmp.win("Control.ini"), ScreensaverOptions{}, ProgramSettings{}, custom);
    EXPECT_EQ(bytesOf(tmp.native("Control.ini")), kDefaultSection + "[Next]\r\nCustomColors=1\r\n");
    EXPECT_EQ(readCustomColors(tmp.win("Control.ini")), defaultCustomColors());
}

// Items are split at commas and count only if they are exactly six hexadecimal digits; others are
// skipped without leaving a gap. A missing key and an empty one differ: the first gives the
// default pair, the second gives no colours.
TEST(CustomColors, ReadingTheList) {
    QByteArray twenty;
    // Builds 100001 to 100014 in hexadecimal, twenty valid items. Reading stops counting at
    // sixteen, so the last colour kept is 0x100010.
    for (int i = 1; i <= 20; ++i)
        twenty += (i > 1 ? "," : "") + QByteArray::number(0x100000 + i, 16);
    const struct {
        const char *what;
        std::optional<QByteArray> value; // nullopt: no key
        std::vector<Colour> expected;
    } cases[] = {
        {"no key gives the default", std::nullopt, {0xD0D0FF, 0xE6FFD7}},
        {"invalid item skipped, lower case taken", "d0d0ff,12345,E6FFD7", {0xD0D0FF, 0xE6FFD7}},
        {"at most 16",
         twenty,
         {0x100001, 0x100002, 0x100003, 0x100004, 0x100005, 0x100006, 0x100007, 0x100008, 0x100009, 0x10000a, 0x10000b,
          0x10000c, 0x10000d, 0x10000e, 0x10000f, 0x100010}},
        {"empty value gives none", "", {}},
        {"no valid item gives none", "GGGGGG,1234567", {}},
        {"comma as last character", "ABCDEF,", {0xABCDEF}},
        {"leading comma gives an empty item", ",ABCDEF", {0xABCDEF}},
        {"comma after 7 characters gives an empty item", "ABCDEF0,123456", {0x123456}},
        {"comma after 5 characters gives an empty item", "ABCDE,F12345", {0xF12345}},
        {"double comma", "000001,,000002", {0x000001, 0x000002}},
        {"blank inside an item", "ABC EF,000002", {0x000002}},
        {"white and black are read", "FFFFFF,000000", {0xFFFFFF, 0x000000}},
    };
    for (const auto &c : cases) {
        TempDir tmp;
        putBytes(tmp.native("Control.ini"), c.value ? "[Screensaver.KIVO]\r\nCustomColors=" + *c.value + "\r\n"
                                                    : QByteArray("[Screensaver.KIVO]\r\n"));
        // The result has sixteen slots whatever the list holds: the valid colours fill it from the
        // front, and the rest stay empty.
        std::vector<std::optional<Colour>> expected(16);
        std::copy(c.expected.begin(), c.expected.end(), expected.begin());
        EXPECT_EQ(readCustomColors(tmp.win("Control.ini")), expected) << c.what;
    }
}

// The launcher reads just two of the keys, with the same defaults and the same disregard for case
// as the full load. The language is passed on as written, so an unknown name such as Klingon is
// not replaced, while a priority that is no integer falls back to true.
TEST(LauncherSettings, LanguageAndPriority) {
    const struct {
        const char *what;
        QByteArray file;
        QByteArray language;
        bool priority;
    } cases[] = {
        {"no file", "", "English", true},
        {"no section", "[Other]\r\nLanguage=Deutsch\r\nKIV2Prty=0\r\n", "English", true},
        {"values", "[Screensaver.KIVO]\r\nlanguage=Nederlands\r\nKIV2PRTY=0\r\n", "Nederlands", false},
        {"not checked against any list", "[Screensaver.KIVO]\r\nLanguage=Klingon\r\nKIV2Prty=nope\r\n", "Klingon",
         true},
    };
    for (const auto &c : cases) {
        TempDir tmp;
        if (!c.file.isEmpty())
            putBytes(tmp.native("Control.ini"), c.file);
        const LauncherSettings l = readLauncherSettings(tmp.win("Control.ini"));
        EXPECT_EQ(l.Language, c.language) << c.what;
        EXPECT_EQ(l.Kiv2Priority, c.priority) << c.what;
    }
}

// The main window's creation reads Control.ini once (the settings and the
// colour list) and the language file once (the list and the texts).
TEST(MainWindowStart, ReadsEachFileOnce) {
    QTemporaryDir tmp;
    const QString windows = tmp.path() + "/windows";
    fixtures::InstallationBuilder builder(windows);
    builder.makeDataDir();
    builder.writeLanguageFile(
        "[Languages]\r\nCount=2\r\n1=English\r\n2=Deutsch\r\n[Deutsch]\r\nForm2.Caption=Info\r\n");
    builder.addScreensaver("Kivo.scr");
    builder.writeControlIni("[Screensaver.KIVO]\r\nLanguage=Deutsch\r\nCustomColors=123456\r\n");
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    // The startup data has to be in place before the window is constructed. It is also gathered
    // before the watch begins, so files opened by this step are not counted.
    fresh.list.start = discoverStartup({"/c"}, builder.systemRoot());

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes are watched too: inotify folds an event into an identical one
    // just before it, so two opens in a row would count as one.
    for (const QString &dir : {windows, windows + "/Kivo"})
        ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir).constData(), IN_OPEN | IN_CLOSE), 0);
    // The constructor is the step being measured: the events read below are those queued while it
    // ran.
    TForm2 window;
    QMap<QByteArray, int> opens;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char *p = buffer; p < buffer + n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(p);
            // Opens of directories are left out, and so are events without a name, which concern
            // the watched directory itself.
            if (e->len && !(e->mask & IN_ISDIR) && (e->mask & IN_OPEN))
                ++opens[QByteArray(e->name)];
            p += sizeof(inotify_event) + e->len;
        }
    ::close(watch);
    EXPECT_EQ(opens.value("Control.ini"), 1);
    EXPECT_EQ(opens.value("Kivo_Vovo.lng"), 1);
    // The title shows that both files took effect: Control.ini chose Deutsch, and the caption Info
    // came from that section of the language file, with the dots added by the window.
    EXPECT_EQ(window.windowTitle(), "Info...");
    EXPECT_EQ(fresh.list.CustomColors[0], std::optional<Colour>(0x123456));
}
