#include "screensaver/SaverInput.h"

#include "catalogue/WagonPicture.h"
#include "catalogue/WagonTable.h"
#include "editor/TrainFile.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/PlatformError.h"
#include "settings/Language.h"

#include <QHash>

#include <optional>

namespace kivo::saver {
namespace {

// The catalogue's report goes nowhere while the screensaver builds it.
class SilentMessages final : public MessageSeam {
  public:
    void information(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    void errorReport(const QString &) override {}
};

class SeamScope {
  public:
    explicit SeamScope(MessageSeam *seam) : previous_(setMessages(seam)) {}
    ~SeamScope() { setMessages(previous_); }

  private:
    MessageSeam *previous_;
};

void buildCatalogue(KivoList &k) {
    KivoList *previous = setKivo(&k);
    SilentMessages silent;
    SeamScope scope(&silent);
    k.FileListBox2.Directory = k.WagonDir();
    k.FileListBox2.Mask = "*.wgn";
    try {
        BuildWagonTable();
    } catch (const PlatformError &) {
        // No wagon directory, or a wagon file that cannot be read: the
        // scene runs with what there is, which is no wagons at all.
        k.WagonTable.clear();
        k.WagonCount = 0;
    }
    setKivo(previous);
}

} // namespace

int SaverPictures::add(const QImage &image) {
    Entry e;
    e.held = image.format() == QImage::Format_ARGB32_Premultiplied
                 ? image
                 : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    e.size = image.size();
    entries_.push_back(std::move(e));
    return size() - 1;
}

int SaverPictures::addFile(const QByteArray &wagonDir, const QByteArray &bitmap, const QSize &size) {
    Entry e;
    e.dir = wagonDir;
    e.bitmap = bitmap;
    e.size = size;
    entries_.push_back(std::move(e));
    return this->size() - 1;
}

QImage SaverPictures::image(int i) const {
    const Entry &e = entries_[std::size_t(i)];
    if (!e.held.isNull() || e.bitmap.isEmpty())
        return e.held;
    try {
        const std::optional<BmpPicture> p = readWagonPicture(e.dir, e.bitmap, true);
        // A file changed since the start to another size would not fit the
        // places counted from the first size: it is left out.
        if (p && p->image.size() == e.size)
            return p->image;
    } catch (const PlatformError &) {
        // Gone or spoilt since the start: the wagon shows as a gap.
    }
    return QImage();
}

namespace {

// The catalogue's names to pictures: of two wagons with the same name the
// first in catalogue order is taken; each picture is read once.
class WagonPictures {
  public:
    WagonPictures(const KivoList &k, SaverInput &in) : k_(k), in_(in) {
        for (int i = int(k.WagonCount) - 1; i >= 0; --i)
            byName_.insert(k.WagonTable[std::size_t(i)].Info.Name, i);
    }

    // The picture index of the wagon called name, or -1 when the catalogue
    // has no such wagon or its picture does not load.
    int of(const QByteArray &name) {
        const auto row = byName_.constFind(name);
        return row == byName_.constEnd() ? -1 : picture(*row);
    }

  private:
    int picture(int row) {
        const auto found = pictureOf_.constFind(row);
        if (found != pictureOf_.constEnd())
            return *found;
        int index = -1;
        try {
            // Decoded with pure green made transparent in the decoder's own pass.
            const std::optional<BmpPicture> p =
                readWagonPicture(k_.WagonDir(), k_.WagonTable[std::size_t(row)].Info.Bitmap, true);
            // Read once to know that it loads and its size; the pixels are
            // let go and read again when the wagon comes on screen.
            if (p && !p->image.isNull() && p->image.width() > 0)
                index =
                    in_.Pictures.addFile(k_.WagonDir(), k_.WagonTable[std::size_t(row)].Info.Bitmap, p->image.size());
        } catch (const PlatformError &) {
            // A foreign format or an unreadable file: the wagon is left out.
        }
        pictureOf_.insert(row, index);
        return index;
    }

    const KivoList &k_;
    SaverInput &in_;
    QHash<QByteArray, int> byName_;
    QHash<int, int> pictureOf_; // catalogue row -> picture index or -1
};

QByteArray noTrainText(const KivoList &k, const QByteArray &language) {
    try {
        const LanguagePass texts(k.LanguageFile(), language);
        return texts.text(kNoTrainKey, kNoTrainEnglish);
    } catch (const PlatformError &) {
        return kNoTrainEnglish;
    }
}

// Adds t to the trains that run when it can run, else to NotRun.
void addTrain(SaverInput &in, SaverTrain &&t) {
    const bool anyTrack = t.Tracks[0] || t.Tracks[1] || t.Tracks[2];
    if (t.Wagons.empty() || !anyTrack || !(t.ToLeft || t.ToRight))
        in.NotRun.push_back(t.Dir.isEmpty() ? t.Name : t.Dir + "\\" + t.Name);
    else
        in.Trains.push_back(std::move(t));
}

} // namespace

SaverInput givenTrainInput(const KivoList &k, const GivenTrain &given, const RunSettings &run) {
    SaverInput in;
    in.Options.Catenary = run.Catenary;
    in.Options.Fast = run.Fast;
    in.Options.TwoDaySeason = run.TwoDaySeason;
    in.Run = run;
    in.Language = k.settings.CurrentLanguage;
    in.NoTrainText = noTrainText(k, in.Language);
    WagonPictures pictures(k, in);
    SaverTrain t;
    t.Name = "(given train)";
    t.Tracks[int(Track::Rear)] = given.OKAchter;
    t.Tracks[int(Track::Middle)] = given.OKMidden;
    t.Tracks[int(Track::Front)] = given.OKVoor;
    t.ToLeft = given.ToLeft;
    t.ToRight = given.ToRight;
    t.Speed = given.Speed > 0 ? given.Speed : -1;
    for (const QByteArray &wagon : given.Wagons) {
        const int p = pictures.of(wagon);
        if (p < 0)
            ++t.LeftOut;
        else
            t.Wagons.push_back(p);
    }
    addTrain(in, std::move(t));
    return in;
}

SaverInput loadSaverInput(KivoList &k) {
    SaverInput in;
    try {
        loadSettings(k.SettingsFile(), in.Options, k.settings);
    } catch (const PlatformError &) {
        // An unreadable settings file reads as the defaults.
    }
    in.Run = RunSettings::from(in.Options);
    in.Language = k.settings.CurrentLanguage;
    in.NoTrainText = noTrainText(k, in.Language);

    buildCatalogue(k);
    WagonPictures pictures(k, in);

    for (const QByteArray &dir : KivoList::TrainDirs()) {
        QList<QByteArray> files;
        try {
            files = listFiles(k.TrainDirPath(dir), "*.trn");
        } catch (const PlatformError &) {
            continue;
        }
        for (const QByteArray &file : files) {
            SaverTrain t;
            t.Dir = dir;
            const qsizetype dot = file.toUpper().indexOf(".TRN");
            t.Name = dot >= 0 ? file.left(dot) : file;
            TrainFileContent c;
            bool middle = false;
            try {
                c = ReadTrainFile(k.TrainDirPath(dir) + "\\" + file, &middle);
            } catch (const PlatformError &) {
                in.NotRun.push_back(dir + "\\" + file);
                continue;
            }
            t.Tracks[int(Track::Rear)] = c.AtRear;
            t.Tracks[int(Track::Middle)] = middle;
            t.Tracks[int(Track::Front)] = c.InFront;
            t.ToLeft = c.ToLeft;
            t.ToRight = c.ToRight;
            // A speed of 0 would leave the train standing on its track for
            // ever, so that no other train could come: it runs at the
            // track's own speed instead.
            if (!c.Speed.isEmpty() && c.Speed != "0")
                t.Speed = c.Speed.toInt();
            for (const QByteArray &wagon : c.Composition) {
                const int p = pictures.of(wagon);
                if (p < 0)
                    ++t.LeftOut;
                else
                    t.Wagons.push_back(p);
            }
            const QByteArray shown = dir + "\\" + file;
            const bool anyTrack = t.Tracks[0] || t.Tracks[1] || t.Tracks[2];
            if (t.Wagons.empty() || !anyTrack || !(t.ToLeft || t.ToRight))
                in.NotRun.push_back(shown);
            else
                in.Trains.push_back(std::move(t));
        }
    }
    return in;
}

} // namespace kivo::saver
