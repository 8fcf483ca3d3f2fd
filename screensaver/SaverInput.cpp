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

SaverInput loadSaverInput(KivoList &k) {
    SaverInput in;
    try {
        loadSettings(k.SettingsFile(), in.Options, k.settings);
    } catch (const PlatformError &) {
        // An unreadable settings file reads as the defaults.
    }
    in.Language = k.settings.CurrentLanguage;
    try {
        const LanguagePass texts(k.LanguageFile(), in.Language);
        in.NoTrainText = texts.text(kNoTrainKey, kNoTrainEnglish);
    } catch (const PlatformError &) {
        in.NoTrainText = kNoTrainEnglish;
    }

    buildCatalogue(k);
    // A train names its wagons by the catalogue's names; of two wagons with
    // the same name the first in catalogue order is taken.
    QHash<QByteArray, int> byName;
    for (int i = int(k.WagonCount) - 1; i >= 0; --i)
        byName.insert(k.WagonTable[std::size_t(i)].Info.Name, i);
    // Catalogue row -> picture index, or -1 for a picture that did not load.
    QHash<int, int> pictureOf;
    auto picture = [&](int row) {
        const auto found = pictureOf.constFind(row);
        if (found != pictureOf.constEnd())
            return *found;
        int index = -1;
        try {
            // Decoded with pure green made transparent in the decoder's own pass.
            const std::optional<BmpPicture> p =
                readWagonPicture(k.WagonDir(), k.WagonTable[std::size_t(row)].Info.Bitmap, true);
            if (p && !p->image.isNull() && p->image.width() > 0) {
                index = int(in.Pictures.size());
                in.Pictures.push_back(p->image);
            }
        } catch (const PlatformError &) {
            // A foreign format or an unreadable file: the wagon is left out.
        }
        pictureOf.insert(row, index);
        return index;
    };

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
                const auto row = byName.constFind(wagon);
                const int p = row == byName.constEnd() ? -1 : picture(*row);
                if (p < 0)
                    ++t.LeftOut;
                else
                    t.Wagons.push_back(p);
            }
            const bool anyTrack = t.Tracks[0] || t.Tracks[1] || t.Tracks[2];
            if (t.Wagons.empty() || !anyTrack || !(t.ToLeft || t.ToRight))
                in.NotRun.push_back(dir + "\\" + file);
            else
                in.Trains.push_back(std::move(t));
        }
    }
    return in;
}

} // namespace kivo::saver
