#pragma once
// What the screensaver plays, read from the installation with the program's
// own readers: the options of "Screensaver.KIVO" in Control.ini, the wagon
// catalogue, the train files of Trains, Special and Person and the wagon
// pictures (pure green transparent).
#include "catalogue/Kivo_List.h"
#include "screensaver/RunSettings.h"
#include "settings/Settings.h"

#include <QByteArray>
#include <QImage>

#include <vector>

namespace kivo::saver {

enum class Track { Rear = 0, Middle = 1, Front = 2 };
inline constexpr int kTrackCount = 3;

// One train that may run: its wagons in file order, as indexes into the
// pictures of SaverInput.
struct SaverTrain {
    QByteArray Dir;  // "Trains", "Special" or "Person"
    QByteArray Name; // the file's base name
    bool Tracks[kTrackCount] = {false, false, false};
    bool ToLeft = false;
    bool ToRight = false;
    int Speed = -1; // km/h, 1 to 350; -1: the track's own speed
    std::vector<int> Wagons;
    // Wagons of the file that were left out: not in the catalogue, or their
    // picture does not load.
    int LeftOut = 0;

    bool mayRunOn(Track t) const { return Tracks[int(t)]; }
};

// The wagon pictures of a run, premultiplied ARGB with pure green
// transparent. A picture read from the installation keeps only its size
// here: its pixels are read again from its file whenever the renderer needs
// them (a wagon about to enter the screen), so that a train of thousands of
// distinct wagons costs the memory of those on screen, not of all of them.
// A picture added as an image (a test's, a benchmark's) is held.
class SaverPictures {
  public:
    int size() const { return int(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // A picture held in memory; its index.
    int add(const QImage &image);
    // A picture of the file bitmap in wagonDir, whose decoded size is size.
    int addFile(const QByteArray &wagonDir, const QByteArray &bitmap, const QSize &size);
    // The picture's size in pixels, known without its pixels.
    QSize sizeOf(int i) const { return entries_[std::size_t(i)].size; }
    // The picture's pixels: the held image, or the file read anew. A null
    // image when the file cannot be read any more.
    QImage image(int i) const;

  private:
    struct Entry {
        QImage held;
        QByteArray dir, bitmap;
        QSize size;
    };
    std::vector<Entry> entries_;
};

struct SaverInput {
    ScreensaverOptions Options;
    // How this run plays: Options, with any command-line flags on top.
    RunSettings Run;
    QByteArray Language = "English";
    // The line shown when no train may run, in the current language.
    QByteArray NoTrainText;
    // The wagon pictures that the trains use.
    SaverPictures Pictures;
    // The trains that may run: at least one wagon, at least one track and
    // at least one direction.
    std::vector<SaverTrain> Trains;
    // Train files read and left out as not runnable (empty, no track, no
    // direction), for the log of a test or a curious user.
    std::vector<QByteArray> NotRun;
};

// The language key of the line shown when no train may run, and its
// English text.
inline constexpr const char *kNoTrainKey = "KivoSaver.msg1";
inline constexpr const char *kNoTrainEnglish = "No train may run. Compose trains with Kivo_Vovo.";

// Reads everything from the installation in k.start (SystemRootDir and
// DataDir set). Builds the catalogue into k (its report is not shown: the
// screensaver has no one to tell). Never throws for bad data: a wagon the
// catalogue lacks or whose picture does not load, a train file or wagon file
// that cannot be read, are left out.
SaverInput loadSaverInput(KivoList &k);

// A train held in memory (the editor's composition, not yet saved): its
// wagons by catalogue name in file order and the flags of a train file.
struct GivenTrain {
    QList<QByteArray> Wagons;
    bool OKAchter = false; // may run on the rear track
    bool OKMidden = false; // the middle track
    bool OKVoor = false;   // the front track
    bool ToLeft = false;
    bool ToRight = false;
    int Speed = -1; // km/h; -1 or 0: the track's own speed
};

// The screensaver's input for playing only the given train, again and
// again, with run as the run's settings (Catenary, Fast, the season, ...).
// The wagons are looked up in k's catalogue as it stands (k.WagonTable must
// be built, as the program's windows have it) and their pictures read from
// k's WagonDir; the no-train text comes from k's language file. Nothing is
// written and k is not changed. A train without wagons that load, without a
// track or without a direction gives an input with no train (the scene then
// shows the no-train text), the train's name in NotRun.
//
// Use, e.g. for a test run in a window of the program:
//     GivenTrain t;  t.Wagons = {...};  t.OKVoor = t.ToLeft = true;
//     RunSettings run = RunSettings::from(options);  run.FixedSeason = Season::Winter;
//     auto *w = new SaverWidget(givenTrainInput(kivo(), t, run), seed, parent);
//     w->show();   // plays until the widget is deleted
SaverInput givenTrainInput(const KivoList &k, const GivenTrain &train, const RunSettings &run);

} // namespace kivo::saver
