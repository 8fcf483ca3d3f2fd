// The check of a whole installation: one of each fault, each reported once
// with its file, line and text; the texts of the program's language; the
// JSON form; the exit status; and a check that changes nothing on disk.
#include "catalogue/InstallCheck.h"
#include "program/Startup.h"
#include "tools/fixtures/BmpWriter.h"
#include "tools/fixtures/DemoTrains.h"
#include "tools/fixtures/InstallationBuilder.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kivo;
using kivo::fixtures::InstallationBuilder;

namespace {

QByteArray wagon(const QByteArray &name, const QByteArray &bitmap) {
    return "NAAM=" + name + "\r\nBITMAP=" + bitmap + "\r\nGOEDEREN=1\r\n";
}

// Gives the bytes of a complete bitmap file, which tests store as they are, cut short or patch to
// make a faulty picture.
QByteArray goodPicture(int w = 8, int h = 4) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(10, 20, 30));
    return fixtures::writeBmp(img);
}

// A sound train of the Trains directory with the given wagons.
QByteArray train(const QList<QByteArray> &wagons, const QByteArray &flags = "OKVoor=1\r\nOKMidden=1\r\nOKAchter=1\r\n"
                                                                            "ToLeft=1\r\nToRight=1\r\n") {
    QByteArray t = flags;
    for (const QByteArray &w : wagons)
        t += w + "\r\n";
    return t;
}

// GoogleTest prints a std::string as text when a comparison fails, which makes a difference
// between two long reports readable.
std::string str(const QByteArray &b) { return b.toStdString(); }

class InstallCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use the
        // builder while it is still unset.
        ASSERT_TRUE(tmp.isValid());
        b.emplace(tmp.path() + "/windows");
        b->makeDataDir();
        b->addScreensaver();
    }
    // The state is discovered anew at each call, so a test calls this after it has written or
    // removed its files.
    StartupState start() const { return discoverStartup({"/c"}, b->systemRoot()); }
    // The report with the Windows directory written as "W".
    QByteArray report(const InstallCheckResult &r) const {
        // The temporary directory has another path on each run; with it replaced, the reports can
        // be compared with fixed text.
        return checkReportText(r).replace(QFile::encodeName(b->windowsDir()), "W");
    }

    // Members are destroyed in reverse order, so the builder goes before the temporary directory
    // that holds its files.
    QTemporaryDir tmp;
    std::optional<InstallationBuilder> b;
};

// Every fault the check knows, each in a file of its own, and files beside
// them that are sound: the whole report, in order, and nothing else.
TEST_F(InstallCheckTest, ReportsEveryFaultOnceWithItsFileLineAndText) {
    const bool root = ::geteuid() == 0; // the superuser reads every file
    // Sound wagons, used by the trains below.
    b->addWagon("loco.wgn", wagon("Loco", "loco.bmp"));
    b->addPictureFile("loco.bmp", goodPicture());
    // This wagon must stay out of the report: a description line beginning with "*" may come
    // before NAAM, and COACH.BMP finds the file coach.bmp although the case differs.
    b->addWagon("coach.wgn", "*A coach\r\n" + wagon("Coach", "COACH.BMP"));
    b->addPictureFile("coach.bmp", goodPicture(12, 6));

    // Wagon files.
    b->addWagon("a-empty.wgn", "");
    // A description and a picture do not make up for the missing NAAM. The fault concerns the
    // whole file, so it is reported without a line number and with the same text as for the empty
    // file.
    b->addWagon("b-nameless.wgn", "*only a description\r\nBITMAP=loco.bmp\r\n");
    b->addWagon("c-nobitmap.wgn", "NAAM=Gif van\r\nBITMAP=gifvan.gif\r\n");
    b->addWagon("d-lost.wgn", wagon("Lost van", "lost.bmp"));
    // The report gives the name without .bmp, and a picture stored as longpicture1 satisfies the
    // search. So this wagon has one fault, while f-longlost.wgn, with nothing stored under
    // verylongname, has two at the same line.
    b->addWagon("e-long.wgn", wagon("Long van", "longpicture1.bmp"));
    b->addPictureFile("longpicture1", goodPicture());
    b->addWagon("f-longlost.wgn", wagon("Long lost van", "verylongname.bmp"));
    // The name is shared with loco.wgn, and the pair is reported once, at the file that comes
    // later in order: loco.wgn, with g-dup.wgn named in the text.
    b->addWagon("g-dup.wgn", wagon("Loco", "loco.bmp"));
    // Byte 0x81 has no character in Windows-1252. The report is UTF-8 and shows it as the two
    // bytes C2 81.
    b->addWagon("h-charset.wgn", wagon("Odd \x81 van", "loco.bmp"));
    b->addWagon("i-equals.wgn", wagon("Half=half", "loco.bmp"));
    // These two are separate files only where the file system tells case apart. Their wagon names
    // differ, so that the file names are the one fault here.
    b->addWagon("Case.wgn", wagon("Case one", "loco.bmp"));
    b->addWagon("case.WGN", wagon("Case two", "loco.bmp"));
    b->writeFile(QString::fromUtf8("Kivo/Trains/\u0412\u0430\u0433\u043E\u043D.wgn"), wagon("Foreign", "loco.bmp"));
    b->makeDirectory("Kivo/Trains/folder.wgn");
    // Pictures, each named by one wagon.
    b->addWagon("p-png.wgn", wagon("Png van", "png.bmp"));
    // The file is called .bmp but begins with the eight bytes of the PNG signature, so the fault
    // can be found only by looking at the content.
    b->addPictureFile("png.bmp", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(40, 'x'));
    b->addWagon("p-cut.wgn", wagon("Cut van", "cut.bmp"));
    // The first 200 bytes keep the header that promises 40 x 40 pixels, but not the pixels
    // themselves.
    b->addPictureFile("cut.bmp", goodPicture(40, 40).left(200));
    b->addWagon("p-zero.wgn", wagon("Zero van", "zero.bmp"));
    b->addPictureFile("zero.bmp", "");
    b->addWagon("p-dir.wgn", wagon("Dir van", "dir.bmp"));
    b->makeDirectory("Kivo/Trains/dir.bmp");
    b->addWagon("p-huge.wgn", wagon("Huge van", "huge.bmp"));
    {
        QByteArray huge = goodPicture(8, 4);
        const qint32 width = 20'000'000;
        // The width lies at offset 18, after the 14 bytes of the file header and the 4 bytes of
        // the size field. The height stays 4, which makes 80,000,000 pixels, so the picture
        // exceeds both the side limit and the pixel limit in the message.
        memcpy(huge.data() + 18, &width, 4); // biWidth, beyond any side a widget or the screensaver takes
        b->addPictureFile("huge.bmp", huge);
    }
    // CUT.bmp is the same file as cut.bmp, already named by p-cut.wgn. The expected report has a
    // single line for it, so a picture shared by two wagons is not reported twice.
    b->addWagon("p-shared.wgn", wagon("Shares the cut picture", "CUT.bmp"));
    if (!root) {
        b->addWagon("z-locked.wgn", wagon("Locked", "loco.bmp"));
        ::chmod(QFile::encodeName(b->path("Kivo/Trains/z-locked.wgn")).constData(), 0);
    }

    // Train files.
    b->addTrain("Trains", "Good", train({"Loco", "Coach", "Coach"}));
    b->addTrain("Trains", "Ghost", train({"Loco", "Ghost coach", "Coach"}));
    b->addTrain("Trains", "Fast", train({"Loco"}, "OKAchter=1\r\nToLeft=1\r\nSpeed=351\r\nSpeed=12a\r\nSpeed=\r\n"));
    b->addTrain("Trains", "Nothing", train({}));
    // One wagon and one direction are present, so the missing track is the only fault. Still.trn
    // is the reverse case, with a track but no direction.
    b->addTrain("Special", "Stuck", train({"Loco"}, "OKVoor=0\r\nOKMidden=0\r\nOKAchter=0\r\nToLeft=1\r\n"));
    b->addTrain("Special", "Still", train({"Loco"}, "OKVoor=1\r\nToLeft=0\r\nToRight=0\r\n"));
    // One track and one direction are enough: this train must not appear in the report.
    b->addTrain("Special", "Middle", train({"Coach"}, "OKMidden=1\r\nToRight=1\r\n"));
    // CON is a device name on Windows, where a file cannot ordinarily be called that.
    b->addTrain("Person", "CON", train({"Coach"}));
    // The first three characters belong to Windows-1252 and the snowman does not, so one character
    // outside the set is enough for the fault.
    b->writeFile(QString::fromUtf8("Kivo/Person/\u20AC\u2122\u2020\u2603.trn"),
                 train({"Coach"})); // a snowman at the end
    b->makeDirectory("Kivo/Person/odd.trn");

    const InstallCheckResult r = checkInstallation(start());
    // In each directory, faults of names and file kinds come first. Then the wagons follow by file
    // name, a picture's fault standing at the place of the wagon that names it: cut.bmp comes
    // after loco.wgn because p-cut.wgn does. The trains come last, in the order Trains, Person,
    // Special.
    QByteArray expected =
        "W/Kivo/Trains/\xD0\x92\xD0\xB0\xD0\xB3\xD0\xBE\xD0\xBD.wgn: has a name with characters outside the Windows "
        "character set; KIVO screensaver cannot read it!\n"
        "W/Kivo/Trains/folder.wgn: is not a regular file!\n"
        "W/Kivo/Trains/case.WGN: differs only in case from Case.wgn!\n"
        "W/Kivo/Trains/a-empty.wgn: Empty or invalid wagon description!\n"
        "W/Kivo/Trains/b-nameless.wgn: Empty or invalid wagon description!\n"
        "W/Kivo/Trains/c-nobitmap.wgn:2: incorrect or missing bitmap name!\n"
        "W/Kivo/Trains/d-lost.wgn:2: Picture file lost.bmp not found!\n"
        "W/Kivo/Trains/e-long.wgn:2: filename longpicture1 is too long for KIVO screensaver!\n"
        "W/Kivo/Trains/f-longlost.wgn:2: filename verylongname is too long for KIVO screensaver!\n"
        "W/Kivo/Trains/f-longlost.wgn:2: Picture file verylongname not found!\n"
        "W/Kivo/Trains/h-charset.wgn:1: Wagon name Odd \xC2\x81 van holds characters outside the Windows character "
        "set!\n"
        "W/Kivo/Trains/i-equals.wgn:1: This wagon cannot be put into a train: its name holds \"=\" or begins with "
        "\"*\".\n"
        "W/Kivo/Trains/loco.wgn:1: Wagon name Loco is also used in g-dup.wgn!\n"
        "W/Kivo/Trains/cut.bmp: Picture file cut.bmp ends before its picture is complete!\n"
        "W/Kivo/Trains/dir.bmp: Picture file dir.bmp is not a regular file!\n"
        "W/Kivo/Trains/huge.bmp: Picture file huge.bmp is too large: 20000000 x 4 (max. 16777215 x 16777215, "
        "67108864 pixels)\n"
        "W/Kivo/Trains/png.bmp: Picture file png.bmp is not a Windows bitmap!\n"
        "W/Kivo/Trains/zero.bmp: Picture file zero.bmp is empty!\n";
    // This line and the locked file above depend on the same condition; for the superuser the file
    // is not made and no fault is expected.
    if (!root)
        expected += "W/Kivo/Trains/z-locked.wgn: cannot be read: Permission denied\n";
    expected += "W/Kivo/Trains/Fast.trn:3: The speed is not a number from 0 to 350: 351\n"
                "W/Kivo/Trains/Fast.trn:4: The speed is not a number from 0 to 350: 12a\n"
                "W/Kivo/Trains/Ghost.trn:7: The train names a wagon that is not in the catalogue: Ghost coach\n"
                "W/Kivo/Trains/Nothing.trn: The train has no wagons!\n"
                "W/Kivo/Person/\xE2\x82\xAC\xE2\x84\xA2\xE2\x80\xA0\xE2\x98\x83.trn: has a name with characters "
                "outside the Windows character set; KIVO screensaver cannot read it!\n"
                "W/Kivo/Person/odd.trn: is not a regular file!\n"
                "W/Kivo/Person/CON.trn: This name cannot be the name of a train file.\n"
                "W/Kivo/Special/Still.trn: The train can move neither to the left nor to the right!\n"
                "W/Kivo/Special/Stuck.trn: The train can run on no track!\n";
    EXPECT_EQ(str(report(r)), str(expected));
    // Status 1 means that faults were found; the tests below show 0 for none and 2 for an
    // installation that cannot be read.
    EXPECT_EQ(r.exitStatus(), 1);
}

TEST_F(InstallCheckTest, FaultsCarryCodesForScriptsAndTheJsonListsThemInOrder) {
    b->addWagon("coach.wgn", wagon("Coach \"C\"", "coach.bmp"));
    b->addTrain("Trains", "T", train({"Coach \"C\"", "Gone\\away"}));
    // ToLeft and ToRight are both absent, which counts as no direction. With no wagons either, one
    // file gives two faults, and both must be listed.
    b->addTrain("Special", "S", train({}, "OKVoor=1\r\n"));
    const InstallCheckResult r = checkInstallation(start());
    const QByteArray w = QFile::encodeName(b->windowsDir());
    const QList<CheckFault> expected = {
        {w + "/Kivo/Trains/coach.wgn", 2, "picture-missing", "Picture file coach.bmp not found!"},
        {w + "/Kivo/Trains/T.trn", 7, "train-unknown-wagon",
         "The train names a wagon that is not in the catalogue: Gone\\away"},
        {w + "/Kivo/Special/S.trn", 0, "train-empty", "The train has no wagons!"},
        {w + "/Kivo/Special/S.trn", 0, "train-no-direction",
         "The train can move neither to the left nor to the right!"},
    };
    EXPECT_EQ(r.Faults, expected);
    QByteArray json = checkReportJson(r);
    // The four backslashes in this literal are two in the JSON, which stand for the single one in
    // the wagon name Gone\away.
    EXPECT_EQ(str(json.replace(w, "W")),
              "[\n"
              "  {\"file\": \"W/Kivo/Trains/coach.wgn\", \"line\": 2, \"code\": \"picture-missing\", \"text\": "
              "\"Picture file coach.bmp not found!\"},\n"
              "  {\"file\": \"W/Kivo/Trains/T.trn\", \"line\": 7, \"code\": \"train-unknown-wagon\", \"text\": "
              "\"The train names a wagon that is not in the catalogue: Gone\\\\away\"},\n"
              "  {\"file\": \"W/Kivo/Special/S.trn\", \"line\": 0, \"code\": \"train-empty\", \"text\": \"The train "
              "has no wagons!\"},\n"
              "  {\"file\": \"W/Kivo/Special/S.trn\", \"line\": 0, \"code\": \"train-no-direction\", \"text\": \"The "
              "train can move neither to the left nor to the right!\"}\n"
              "]\n");
}

TEST_F(InstallCheckTest, ASoundInstallationSaysSoAndAnUnreadableOneSaysWhy) {
    b->addWagon("loco.wgn", wagon("Loco", "loco.bmp"));
    // The wagon asks for loco.bmp and the file is LOCO.BMP; a difference in case alone must not
    // spoil a sound installation.
    b->addPictureFile("LOCO.BMP", goodPicture());
    b->addTrain("Person", "P", train({"Loco"}));
    InstallCheckResult r = checkInstallation(start());
    EXPECT_EQ(str(report(r)), "No faults found.\n");
    EXPECT_EQ(r.exitStatus(), 0);
    EXPECT_EQ(str(checkReportJson(r)), "[]\n");

    b->removeDataDir();
    r = checkInstallation(start());
    EXPECT_EQ(r.exitStatus(), 2);
    EXPECT_EQ(str(report(r)), "The installation cannot be read: W/Kivo - KIVO subdirectory not found\n");

    // Clearing the system root by hand gives the state in which no installation was found at all.
    // The status is 2 as for the missing directory, but the text differs and names no path, so the
    // report needs no replacement of the Windows directory.
    StartupState none = start();
    none.SystemRootDir.clear();
    none.DataDir = "\\Kivo";
    r = checkInstallation(none);
    EXPECT_EQ(r.exitStatus(), 2);
    EXPECT_EQ(str(checkReportText(r)), "No installation of KIVO screensaver found.\n");
}

// A language in which every text is its own key: each text comes from its
// own key, in the language that Control.ini names.
TEST_F(InstallCheckTest, TextsComeFromTheLanguageThatControlIniNames) {
    QByteArray lng = "[Languages]\r\nCount=2\r\n1=English\r\n2=Keys\r\n[Keys]\r\n";
    // Each key gets itself in angle brackets as its text, so the report shows which key was used,
    // and any wording without brackets did not come from the language file.
    for (const fixtures::LanguageKey &k : fixtures::allLanguageKeys())
        lng += k.key + "=<" + k.key + ">\r\n";
    b->writeLanguageFile(lng);
    b->writeControlIni("[Screensaver.KIVO]\r\nLanguage=Keys\r\n");
    b->addWagon("a.wgn", wagon("A", "a.bmp"));
    b->addWagon("b.wgn", wagon("A", "b.gif"));
    b->addPictureFile("a.bmp", "GIF89a");
    b->addTrain("Special", "S", train({"X"}, "Speed=999\r\n"));
    // A message may be built from two keyed texts around a name, as with a.bmp between
    // errmsg1_line4 and msg9. The exclamation mark after a.wgn stands outside the brackets, so it
    // is not part of a translated text.
    EXPECT_EQ(str(report(checkInstallation(start()))),
              "W/Kivo/Trains/a.bmp: <Kivo_List.errmsg1_line4> a.bmp <Check.msg9>\n"
              "W/Kivo/Trains/b.wgn:1: <Kivo_List.errmsg1_line9> A <Check.msg6> a.wgn!\n"
              "W/Kivo/Trains/b.wgn:2: <Kivo_List.errmsg1_line2>\n"
              "W/Kivo/Special/S.trn:1: <Check.msg16> 999\n"
              "W/Kivo/Special/S.trn:2: <Check.msg13> X\n"
              "W/Kivo/Special/S.trn: <Check.msg14>\n"
              "W/Kivo/Special/S.trn: <Check.msg15>\n");

    // The wagons, picture and train stay as they were, so the same seven faults must come in the
    // same order with only their wording changed.
    b->writeControlIni("[Screensaver.KIVO]\r\nLanguage=Deutsch\r\n");
    b->writeLanguageFile(fixtures::languageFileText());
    EXPECT_EQ(str(report(checkInstallation(start()))),
              "W/Kivo/Trains/a.bmp: Bilddatei a.bmp ist keine Windows-Bitmap!\n"
              "W/Kivo/Trains/b.wgn:1: Wagenname A wird auch verwendet in a.wgn!\n"
              "W/Kivo/Trains/b.wgn:2: falscher oder fehlender Bildname!\n"
              "W/Kivo/Special/S.trn:1: Die Geschwindigkeit ist keine Zahl von 0 bis 350: 999\n"
              "W/Kivo/Special/S.trn:2: Der Zug nennt einen Wagen, der nicht im Katalog steht: X\n"
              "W/Kivo/Special/S.trn: Der Zug kann auf keinem Gleis fahren!\n"
              "W/Kivo/Special/S.trn: Der Zug kann weder nach links noch nach rechts fahren!\n");
}

TEST(InstallCheckKeys, EveryTextOfTheCheckIsInTheDemoLanguageFileWithTheSameEnglishText) {
    QHash<QByteArray, QByteArray> english;
    for (const fixtures::LanguageKey &k : fixtures::allLanguageKeys())
        english.insert(k.key, k.english);
    for (const CheckTextKey &k : checkTextKeys()) {
        // A missing key ends the test here, because looking it up in the hash would give an empty
        // text and a misleading second failure.
        ASSERT_TRUE(english.contains(k.key)) << k.key;
        EXPECT_EQ(str(english.value(k.key)), k.english) << k.key;
    }
}

// What lies under a directory: each entry's path, kind, size, time and
// content.
QByteArray snapshot(const QString &dir) {
    QByteArray s;
    // Hidden and system entries are included, so that a file left behind under such a name would
    // show up as well.
    QDirIterator it(dir, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList paths;
    while (it.hasNext())
        paths << it.next();
    // QDirIterator promises no order, so without sorting two snapshots of an unchanged directory
    // could differ.
    paths.sort();
    for (const QString &p : paths) {
        const QFileInfo info(p);
        // The time of last change is included so that a file rewritten with the same content still
        // counts as changed. The time of last access is left out, since the check has to read the
        // files.
        s += p.toUtf8() + " " + QByteArray::number(info.isDir()) + " " + QByteArray::number(info.size()) + " " +
             QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + " " +
             QByteArray::number(int(info.permissions()));
        QFile f(p);
        // Directories and files that cannot be opened get no hash; they are compared by the other
        // values alone.
        if (info.isFile() && f.open(QIODevice::ReadOnly))
            s += " " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        s += "\n";
    }
    return s;
}

TEST_F(InstallCheckTest, TheDemoInstallationShowsItsDeliberateFaultsAndNothingChanges) {
    b->writeDemo();
    // Taken after the demo is written and before start(), so the discovery of the installation is
    // held to changing nothing, as well as the check.
    const QByteArray before = snapshot(b->windowsDir());
    const InstallCheckResult r = checkInstallation(start());
    EXPECT_EQ(str(report(r)), "W/Kivo/Trains/twin2.wgn:1: Wagon name Open wagon Twin is also used in twin1.wgn!\n"
                              "W/Kivo/Trains/Spookrit.trn:8: The train names a wagon that is not in the catalogue: " +
                                  std::string(fixtures::kDemoMissingWagon) + "\n");
    EXPECT_EQ(r.exitStatus(), 1);
    EXPECT_EQ(str(snapshot(b->windowsDir())), str(before));
}

} // namespace
