// What the screensaver reads from an installation: options, trains and the
// wagons it can show; bad data is left out, never fatal.
#include "screensaver/SaverInput.h"
#include "screensaver/SaverArgs.h"
#include "screensaver/Scene.h"
#include "tests/screensaver/SaverFixture.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

using namespace kivo::saver;
using kivo::saver::test::SaverFixture;

namespace {

// Builds small installations with SaverFixture, loads them and checks the SaverInput that results:
// options, trains, pictures and the line shown when no train can run. A train can also come
// straight from a GivenTrain by way of givenTrainInput(), and a Scene then plays that input to
// show what it leads to. Wagons are told apart by these distinct colours or by the sizes of their
// pictures. The remaining tests cover the parsing of arguments and the demo's language texts.
const QColor kRed(200, 30, 30), kBlue(30, 60, 200), kYellow(230, 200, 20);

// Looks for a train by directory and name together. The pointer leads into in.Trains, so it holds
// only as long as that input does; null means that the train was left out, which several tests
// expect.
const SaverTrain *findTrain(const SaverInput &in, const QByteArray &dir, const QByteArray &name) {
    for (const SaverTrain &t : in.Trains)
        if (t.Dir == dir && t.Name == name)
            return &t;
    return nullptr;
}

TEST(SaverInput, ReadsTheOptionsOfTheSettingsSection) {
    struct Case {
        QByteArray section;
        bool twoDay, catenary, fast;
    };
    // An empty section shows the defaults: the catenary on, the other two off. "yes" leaves
    // Catenary on, as a missing key does, and any doubt about Fast=2 is settled as on, not only 1.
    const Case cases[] = {
        {"", false, true, false},
        {"TwoDaySeason=1\r\nCatenary=0\r\nFast=1\r\n", true, false, true},
        {"TwoDaySeason=0\r\nCatenary=yes\r\nFast=2\r\n", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.section.constData());
        // The fixture is made anew for each case, so that no settings or files remain from the one
        // before.
        SaverFixture f;
        f.controlIni(c.section);
        const SaverInput in = f.load();
        EXPECT_EQ(in.Options.TwoDaySeason, c.twoDay);
        EXPECT_EQ(in.Options.Catenary, c.catenary);
        EXPECT_EQ(in.Options.Fast, c.fast);
    }
}

TEST(SaverInput, TrainsCarryTheirTracksDirectionsSpeedAndWagonsInFileOrder) {
    SaverFixture f;
    f.addWagon("red", "Red coach", kRed);
    f.addWagon("blue", "Blue coach", kBlue, 30, 16);
    f.addWagon("yellow", "Yellow van", kYellow, 50, 24);
    // The flags stand for front, middle, rear, to the left and to the right, followed by the speed
    // as text. This train may use the rear track only and runs to the right.
    f.addTrain("Trains", "Rear only", {false, false, true, false, true, "120"},
               {"Yellow van", "Red coach", "Blue coach"});
    f.addTrain("Special", "Middle left", {false, true, false, true, false, "007"}, {"Blue coach"});
    f.addTrain("Person", "Front both", {true, false, false, true, true, ""}, {"Red coach", "Red coach"});
    const SaverInput in = f.load();
    ASSERT_EQ(in.Trains.size(), 3u);
    // The trains name six wagons in all but use three different ones, and a picture is kept once
    // for each of those.
    ASSERT_EQ(in.Pictures.size(), 3);

    const SaverTrain *rear = findTrain(in, "Trains", "Rear only");
    ASSERT_TRUE(rear);
    EXPECT_TRUE(rear->mayRunOn(Track::Rear));
    EXPECT_FALSE(rear->mayRunOn(Track::Middle));
    EXPECT_FALSE(rear->mayRunOn(Track::Front));
    EXPECT_FALSE(rear->ToLeft);
    EXPECT_TRUE(rear->ToRight);
    EXPECT_EQ(rear->Speed, 120);
    ASSERT_EQ(rear->Wagons.size(), 3u);
    // The three pictures differ in size, so the sizes prove the order of the file: yellow 50 x 24,
    // red 40 x 20, blue 30 x 16.
    EXPECT_EQ(in.Pictures.sizeOf(rear->Wagons[0]), QSize(50, 24));
    EXPECT_EQ(in.Pictures.sizeOf(rear->Wagons[1]), QSize(40, 20));
    EXPECT_EQ(in.Pictures.sizeOf(rear->Wagons[2]), QSize(30, 16));

    const SaverTrain *middle = findTrain(in, "Special", "Middle left");
    ASSERT_TRUE(middle);
    EXPECT_TRUE(middle->mayRunOn(Track::Middle));
    EXPECT_FALSE(middle->mayRunOn(Track::Rear));
    EXPECT_TRUE(middle->ToLeft);
    EXPECT_FALSE(middle->ToRight);
    // Leading zeros do not matter: the text "007" is read as 7.
    EXPECT_EQ(middle->Speed, 7);

    const SaverTrain *front = findTrain(in, "Person", "Front both");
    ASSERT_TRUE(front);
    EXPECT_TRUE(front->mayRunOn(Track::Front));
    EXPECT_TRUE(front->ToLeft && front->ToRight);
    // -1 stands for a train whose file gives no speed.
    EXPECT_EQ(front->Speed, -1);
    // The same wagon twice shares one picture.
    ASSERT_EQ(front->Wagons.size(), 2u);
    EXPECT_EQ(front->Wagons[0], front->Wagons[1]);
}

TEST(SaverInput, BadDataIsLeftOutAndTheRestRuns) {
    SaverFixture f;
    f.addWagon("red", "Red coach", kRed);
    f.addWagon("blue", "Blue coach", kBlue);
    // A picture in a foreign format, one that ends early, one that is missing.
    f.win->addWagon("gif.wgn", "NAAM=Gif wagon\r\nBITMAP=gif.bmp\r\n");
    f.win->addPictureFile("gif.bmp", "GIF89a\x01\x00\x01\x00\x80\x00\x00");
    f.win->addWagon("short.wgn", "NAAM=Short wagon\r\nBITMAP=short.bmp\r\n");
    // Begins with the mark of a bitmap but ends long before the 14 bytes of a bitmap's file
    // header, so it has to be refused without reading past its end.
    f.win->addPictureFile("short.bmp", "BM\x10\x00");
    f.win->addWagon("gone.wgn", "NAAM=Gone wagon\r\nBITMAP=gone.bmp\r\n");
    // A wagon that is not to be shown in lists is still drawn in a train.
    f.win->addWagon("hidden.wgn", "NAAM=Hidden wagon\r\nBITMAP=red.bmp\r\nDONTSHOW=1\r\n");
    f.addTrain("Trains", "Mixed", {true, true, true, true, true, ""},
               {"Red coach", "Unknown wagon", "Gif wagon", "Short wagon", "Gone wagon", "red coach", "Blue coach",
                "Hidden wagon"});
    f.addTrain("Trains", "Only bad", {true, true, true, true, true, ""}, {"Gif wagon", "Unknown wagon"});
    f.addTrain("Trains", "Empty", {true, true, true, true, true, "50"}, {});
    // One train has directions but no track and the next has a track but no direction. Either lack
    // is enough to keep a train with a good wagon from running.
    f.addTrain("Special", "Nowhere", {false, false, false, true, true, ""}, {"Red coach"});
    f.addTrain("Special", "Standing", {true, false, false, false, false, ""}, {"Red coach"});
    f.addTrain("Special", "Zero speed", {true, false, false, true, false, "0"}, {"Blue coach"});
    const SaverInput in = f.load();

    const SaverTrain *mixed = findTrain(in, "Trains", "Mixed");
    ASSERT_TRUE(mixed);
    // Names are matched exactly: "red coach" is not "Red coach".
    EXPECT_EQ(mixed->LeftOut, 5);
    // Of the eight names five drop out: the unknown one, the three with bad pictures and the one
    // in the wrong case. 8 - 5 = 3 remain, in their old order.
    ASSERT_EQ(mixed->Wagons.size(), 3u);
    // Column 20, row 10 lies in the block of colour, below the four green rows that addWagon()
    // paints by default. The third wagon is red because the hidden wagon uses red.bmp.
    EXPECT_EQ(in.Pictures.image(mixed->Wagons[0]).pixelColor(20, 10), kRed);
    EXPECT_EQ(in.Pictures.image(mixed->Wagons[1]).pixelColor(20, 10), kBlue);
    EXPECT_EQ(in.Pictures.image(mixed->Wagons[2]).pixelColor(20, 10), kRed);
    // Pure green is transparent, the rest opaque.
    EXPECT_EQ(qAlpha(in.Pictures.image(mixed->Wagons[0]).pixel(20, 1)), 0);
    // Row 5 is below the green band of rows 0 to 3, while row 1 above is inside it.
    EXPECT_EQ(qAlpha(in.Pictures.image(mixed->Wagons[0]).pixel(20, 5)), 255);

    EXPECT_FALSE(findTrain(in, "Trains", "Only bad"));
    EXPECT_FALSE(findTrain(in, "Trains", "Empty"));
    EXPECT_FALSE(findTrain(in, "Special", "Nowhere"));
    EXPECT_FALSE(findTrain(in, "Special", "Standing"));
    // Trains that cannot run are reported by directory and file name, so that their absence from
    // in.Trains is not silent.
    const QList<QByteArray> notRun(in.NotRun.begin(), in.NotRun.end());
    for (const char *n : {"Trains\\Only bad.trn", "Trains\\Empty.trn", "Special\\Nowhere.trn", "Special\\Standing.trn"})
        EXPECT_TRUE(notRun.contains(n)) << n;
    // A speed of 0 would block its track for ever: it runs at the track's own speed.
    const SaverTrain *zero = findTrain(in, "Special", "Zero speed");
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->Speed, -1);
}

// The names and bytes of every file under dir, to see that nothing changed.
QMap<QString, QByteArray> filesUnder(const QString &dir) {
    QMap<QString, QByteArray> out;
    // Goes down through all subdirectories but returns files only, so an added empty directory
    // would not be noticed.
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // A file that cannot be opened still gets an entry, so that its appearing or vanishing
        // shows when two maps are compared.
        out.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
    }
    return out;
}

TEST(SaverInput, AGivenTrainPlaysAloneWithTheGivenSettingsAndWritesNothing) {
    SaverFixture f;
    f.addWagon("red", "Red coach", kRed);
    f.addWagon("blue", "Blue coach", kBlue, 30, 16);
    f.addWagon("yellow", "Yellow van", kYellow, 50, 24);
    f.addTrain("Trains", "On disk", {true, true, true, true, true, ""}, {"Red coach"});
    f.controlIni("Catenary=1\r\nFast=0\r\nTwoDaySeason=0\r\n");
    (void)f.load(); // the catalogue is built, as in the program's windows
    // Both snapshots are taken after the load, so that whatever loading itself does is not counted
    // as a change made by givenTrainInput().
    const qsizetype wagons = qsizetype(f.fresh.list.WagonCount);
    const QMap<QString, QByteArray> before = filesUnder(f.tmp.path());

    GivenTrain given;
    // One of the four names is unknown. It must be skipped and counted in LeftOut, while the other
    // three keep the order given here and not that of the catalogue.
    given.Wagons = {"Yellow van", "No such wagon", "Blue coach", "Red coach"};
    given.OKMidden = true;
    given.ToLeft = true;
    given.Speed = 77;
    // These settings contradict Control.ini above, which has the catenary on and Fast off, so the
    // checks can tell which of the two was used.
    RunSettings run;
    run.Catenary = false;
    run.Fast = true;
    run.FixedSeason = Season::Autumn;
    run.SpeedFactor = 1.5;
    const SaverInput in = givenTrainInput(f.fresh.list, given, run);

    ASSERT_EQ(in.Trains.size(), 1u); // not the train on disk
    const SaverTrain &t = in.Trains[0];
    EXPECT_FALSE(t.mayRunOn(Track::Rear));
    EXPECT_TRUE(t.mayRunOn(Track::Middle));
    EXPECT_FALSE(t.mayRunOn(Track::Front));
    EXPECT_TRUE(t.ToLeft);
    EXPECT_FALSE(t.ToRight);
    EXPECT_EQ(t.Speed, 77);
    EXPECT_EQ(t.LeftOut, 1);
    ASSERT_EQ(t.Wagons.size(), 3u);
    // Column 20, row 10 falls inside even the smallest picture, 30 x 16, and below its green rows.
    EXPECT_EQ(in.Pictures.image(t.Wagons[0]).pixelColor(20, 10), kYellow);
    EXPECT_EQ(in.Pictures.image(t.Wagons[1]).pixelColor(20, 10), kBlue);
    EXPECT_EQ(in.Pictures.image(t.Wagons[2]).pixelColor(20, 10), kRed);
    EXPECT_FALSE(in.Run.Catenary);
    EXPECT_TRUE(in.Run.Fast);
    EXPECT_EQ(in.Run.FixedSeason, Season::Autumn);
    EXPECT_DOUBLE_EQ(in.Run.SpeedFactor, 1.5);
    EXPECT_EQ(in.NoTrainText, kNoTrainEnglish);

    // Neither the catalogue nor any file was touched.
    EXPECT_EQ(qsizetype(f.fresh.list.WagonCount), wagons);
    EXPECT_EQ(filesUnder(f.tmp.path()), before);

    // The scene plays it again and again, on its one track.
    Scene scene(in, 5, 1920);
    // Long enough for the single train to come round at least three times, which shows that it is
    // repeated and not played once.
    scene.advanceTo(600);
    ASSERT_GE(scene.history().size(), 3u);
    for (const TrainRun &r : scene.history()) {
        EXPECT_EQ(r.train, 0);
        EXPECT_EQ(int(r.track), int(Track::Middle));
        // -1 is the direction to the left, the only one that this train was given.
        EXPECT_EQ(r.direction, -1);
        // The train's own speed of 77 is first converted for its track and then multiplied by the
        // run's factor of 1.5.
        EXPECT_DOUBLE_EQ(r.speed, unitsPerSecond(77, Track::Middle) * 1.5);
    }
}

TEST(SaverInput, AGivenTrainThatCannotRunLeavesTheSceneEmpty) {
    struct Case {
        const char *what;
        GivenTrain train;
    };
    // Each of the three trains lacks exactly one thing, and the rest is in order, so an empty
    // result can be put down to that one lack. The last has a track and a direction, but its only
    // wagon is unknown.
    GivenTrain noTrack;
    noTrack.Wagons = {"Red coach"};
    noTrack.ToRight = true;
    GivenTrain noDirection;
    noDirection.Wagons = {"Red coach"};
    noDirection.OKVoor = true;
    GivenTrain noWagons;
    noWagons.Wagons = {"Unknown"};
    noWagons.OKAchter = noWagons.ToLeft = true;
    for (const Case &c : {Case{"no track", noTrack}, Case{"no direction", noDirection}, Case{"no wagons", noWagons}}) {
        SCOPED_TRACE(c.what);
        SaverFixture f;
        f.addWagon("red", "Red coach", kRed);
        f.win->writeLanguageFile("[Deutsch]\r\nKivoSaver.msg1=Kein Zug.\r\n");
        f.controlIni("Language=Deutsch\r\n");
        (void)f.load();
        // Even with nothing to play the result is complete: the train is listed as not run, and
        // the line for no trains comes in the language of Control.ini.
        const SaverInput in = givenTrainInput(f.fresh.list, c.train, RunSettings{});
        EXPECT_TRUE(in.Trains.empty());
        EXPECT_EQ(in.NotRun.size(), 1u);
        EXPECT_EQ(in.NoTrainText, "Kein Zug.");
    }
}

TEST(SaverInput, NoInstallationGivesNoTrainsAndTheEnglishLine) {
    kivo::test::FreshKivo fresh;
    // A directory that does not exist must give an empty input and the built-in English line, not
    // a failure.
    fresh.list.start = kivo::discoverStartup({}, "/nonexistent-kivo-windows-dir");
    const SaverInput in = loadSaverInput(fresh.list);
    EXPECT_TRUE(in.Trains.empty());
    EXPECT_EQ(in.NoTrainText, kNoTrainEnglish);
}

TEST(SaverInput, TheLineForNoTrainsIsInTheCurrentLanguage) {
    struct Case {
        QByteArray language;
        QByteArray text;
    };
    // Only the German section has the key. Dutch has a section without it and must fall back to
    // English, not to the German text in the same file.
    const Case cases[] = {
        {"Deutsch", "Kein Zug darf fahren."},
        {"Nederlands", kNoTrainEnglish}, // the key is missing there
        {"English", kNoTrainEnglish},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.constData());
        SaverFixture f;
        f.win->writeLanguageFile(
            "[Deutsch]\r\nKivoSaver.msg1=Kein Zug darf fahren.\r\n[Nederlands]\r\nForm1.msg1=x\r\n");
        f.controlIni("Language=" + c.language + "\r\n");
        EXPECT_EQ(f.load().NoTrainText, c.text);
    }
}

TEST(SaverArgs, WindowsAndXscreensaverConventions) {
    struct Case {
        QList<QByteArray> args;
        QByteArray env;
        SaverMode mode;
        std::uint32_t window;
    };
    // Preview without a number is still Preview, with window 0. With -root a readable number in
    // the environment makes it HostWindow, while "junk" leaves it RootWindow.
    const Case cases[] = {
        {{"/s"}, "", SaverMode::FullScreen, 0},
        {{"-S"}, "", SaverMode::FullScreen, 0},
        {{"/s:1"}, "", SaverMode::FullScreen, 0},
        {{"/c"}, "", SaverMode::Configure, 0},
        {{"/c:4711"}, "", SaverMode::Configure, 0},
        {{"/p", "1234"}, "", SaverMode::Preview, 1234},
        {{"/P", "0x2a00007"}, "", SaverMode::Preview, 0x2a00007},
        {{"/p"}, "", SaverMode::Preview, 0},
        {{"-root"}, "", SaverMode::RootWindow, 0},
        {{"-root"}, "0x1c00003", SaverMode::HostWindow, 0x1c00003},
        {{"-window-id", "0x400001"}, "", SaverMode::HostWindow, 0x400001},
        {{"--window-id=77"}, "", SaverMode::HostWindow, 77},
        {{}, "31457283", SaverMode::HostWindow, 31457283},
        {{}, "", SaverMode::OwnWindow, 0},
        {{"-window"}, "", SaverMode::OwnWindow, 0},
        {{"-root"}, "junk", SaverMode::RootWindow, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.args.join(' ') + " env=" + c.env).constData());
        const SaverArgs a = parseSaverArgs(c.args, c.env);
        EXPECT_EQ(int(a.mode), int(c.mode));
        EXPECT_EQ(a.window, c.window);
    }
    // 0 means no window. A negative number gives it, and so does 4294967296, which is one more
    // than 32 bits can hold; blanks around a number are ignored.
    EXPECT_EQ(parseWindowId("-5"), 0u);
    EXPECT_EQ(parseWindowId("4294967296"), 0u);
    EXPECT_EQ(parseWindowId(" 42 "), 42u);
}

} // namespace

namespace {

// The line for no trains is in the demo's language file with the same
// English text as the program's own, and translated.
TEST(SaverInput, TheDemoLanguageFileKnowsTheLineForNoTrains) {
    const QList<kivo::fixtures::LanguageKey> &keys = kivo::fixtures::allLanguageKeys();
    // -1 means not found. The assertion below has to stop the test in that case, since found is
    // used as an index afterwards.
    int found = -1;
    for (int i = 0; i < keys.size(); ++i)
        if (keys[i].key == kNoTrainKey)
            found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(keys[found].english, QByteArray(kNoTrainEnglish));
    // The German and Dutch lists run parallel to the keys, so one index finds the same line in all
    // three. A text equal to the English one would mean that it was never translated.
    EXPECT_NE(kivo::fixtures::germanTexts().at(found), keys[found].english);
    EXPECT_NE(kivo::fixtures::dutchTexts().at(found), keys[found].english);
    SaverFixture f;
    f.win->writeDemo();
    f.controlIni("Language=Deutsch\r\n");
    // The same text has to come back through a real language file and Control.ini, which ties the
    // list of keys to what the screensaver reads.
    EXPECT_EQ(f.load().NoTrainText, kivo::fixtures::germanTexts().at(found));
}

} // namespace
