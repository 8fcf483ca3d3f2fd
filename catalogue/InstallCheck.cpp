/*
 * Runs one pass over an installation and turns what it finds into a fault list, then into text or
 * JSON. checkInstallation makes a Checker, whose Texts member settles the language first, because
 * the faults are worded from it. The wagon pass comes before the train pass: it fills the
 * catalogue of names that train lines are looked up in, and remembers the state of the pictures it
 * has looked at. Faults gather through add() and move into the result at the end. Paths stay in
 * the file system's bytes and messages in Windows-1252 until the report functions convert both to
 * UTF-8.
 */
#include "catalogue/InstallCheck.h"

#include "catalogue/WagonFile.h"
#include "editor/TrainFile.h"
#include "editor/TrainNames.h"
#include "platform/Ansi.h"
#include "platform/AsciiCase.h"
#include "platform/BmpReader.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"
#include "settings/Language.h"
#include "settings/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <optional>

namespace kivo {

namespace {

// The check's own texts, in the order of checkTextKeys().
enum Msg {
    // The values index both kKeys and Texts::msg, so a new text goes before MsgCount and at the
    // same place in kKeys. They count from 0 while the keys count from 1: PictureEmpty is 7 and
    // its key is Check.msg8.
    NoFaults,
    CannotRead,
    NotRegular,
    FileUnreadable,
    CaseTwin,
    AlsoUsedIn,
    NameCharset,
    PictureEmpty,
    PictureForeign,
    PictureCutShort,
    PictureInvalid,
    PictureTooLarge,
    UnknownWagon,
    NoTrack,
    NoDirection,
    BadSpeed,
    EmptyTrain,
    MsgCount
};

// A row too few would still compile and leave null pointers at the end, so the rows must be kept
// in step with Msg by hand.
const CheckTextKey kKeys[MsgCount] = {
    {"Check.msg1", "No faults found."},
    {"Check.msg2", "The installation cannot be read:"},
    {"Check.msg3", "is not a regular file!"},
    {"Check.msg4", "cannot be read:"},
    {"Check.msg5", "differs only in case from"},
    {"Check.msg6", "is also used in"},
    {"Check.msg7", "holds characters outside the Windows character set!"},
    {"Check.msg8", "is empty!"},
    {"Check.msg9", "is not a Windows bitmap!"},
    {"Check.msg10", "ends before its picture is complete!"},
    {"Check.msg11", "is a bitmap that KIVO screensaver cannot show:"},
    {"Check.msg12", "is too large:"},
    {"Check.msg13", "The train names a wagon that is not in the catalogue:"},
    {"Check.msg14", "The train can run on no track!"},
    {"Check.msg15", "The train can move neither to the left nor to the right!"},
    {"Check.msg16", "The speed is not a number from 0 to 350:"},
    {"Check.msg17", "The train has no wagons!"},
};

// Keys of other windows whose texts say exactly what the check finds.
constexpr const char *kNotInTrainKey = "Form7.msg4";
constexpr const char *kNotInTrainEnglish =
    "This wagon cannot be put into a train: its name holds \"=\" or begins with \"*\".";
constexpr const char *kTrainNameKey = "Form8.Msg3";
constexpr const char *kTrainNameEnglish = "This name cannot be the name of a train file.";

// Holds the wording for one check. The settings and message lines are loaded into a KivoList of
// its own, not into the one kivo() returns.
struct Texts {
    KivoList k; // only its message lines
    QByteArray msg[MsgCount];
    QByteArray notInTrain;
    QByteArray trainName;

    explicit Texts(const StartupState &start) {
        k.start = start;
        ScreensaverOptions options;
        // Starts as the default, English, and is replaced only after loadSettings has returned, so
        // a read that fails halfway cannot leave a half-read language here.
        QByteArray language = k.settings.CurrentLanguage;
        try {
            loadSettings(k.SettingsFile(), options, k.settings);
            language = k.settings.CurrentLanguage;
        } catch (const PlatformError &) {
            // Control.ini cannot be read: the check goes on in English.
        }
        // Success returns from inside the try. A failure at any step falls through to the loop
        // below, which overwrites each entry of msg and both extra texts, so these never mix two
        // languages.
        try {
            const LanguagePass pass(k.LanguageFile(), language);
            refreshProgramTexts(k, pass);
            for (int i = 0; i < MsgCount; ++i)
                msg[i] = pass.text(kKeys[i].key, kKeys[i].english);
            notInTrain = pass.text(kNotInTrainKey, kNotInTrainEnglish);
            trainName = pass.text(kTrainNameKey, kTrainNameEnglish);
            return;
        } catch (const PlatformError &) {
            // A language file that cannot be read: the built-in texts.
        }
        for (int i = 0; i < MsgCount; ++i)
            msg[i] = kKeys[i].english;
        notInTrain = kNotInTrainEnglish;
        trainName = kTrainNameEnglish;
    }
};

// Prefers the short reason, since the caller has already said which file and what failed; the full
// message stands in when there is no reason. The result is in Windows-1252 so that it can be
// joined to the other texts.
QByteArray reasonOf(const PlatformError &e) { return toAnsi(e.reason().isEmpty() ? e.message() : e.reason()); }

// A name without regard to case, as Windows compares file names.
QString foldedName(const QByteArray &ansi) { return fromAnsi(ansi).toCaseFolded(); }

// The five bytes to which Windows-1252 gives no character.
bool holdsUndefinedByte(const QByteArray &text) {
    for (char c : text) {
        // Where plain char is signed, the byte 0x81 reads as -127 and would never equal 0x81; the
        // cast makes the comparisons hold on every platform.
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return true;
    }
    return false;
}

// Where the lines of a wagon file that count stand, found only for a file
// that has a fault to point at: each line is given to the reader alone.
struct WagonLines {
    int name = 0;           // the last accepted NAAM= line
    int bitmap = 0;         // the last accepted BITMAP= line
    int rejectedBitmap = 0; // the last BITMAP= line that was not accepted
};

WagonLines locateWagonLines(const QByteArray &text) {
    WagonLines at;
    const QList<QByteArray> lines = splitTextLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        const WagonFileFacts one = parseWagonLines({lines[i]}, false);
        if (!one.Name.isEmpty())
            at.name = i + 1;
        // The reader gives an empty Bitmap both for a refused BITMAP= line and for a line of
        // another kind, so the seven-character prefix, in either case, tells them apart.
        if (!one.Bitmap.isEmpty())
            at.bitmap = i + 1;
        else if (asciiUpper(lines[i].left(7)) == "BITMAP=")
            at.rejectedBitmap = i + 1;
    }
    return at;
}

// Serves for one run(): the fault list is moved out at the end, and the catalogue and picture
// states are not reset.
class Checker {
  public:
    explicit Checker(const StartupState &start) : texts_(start), k_(texts_.k) {}

    InstallCheckResult run() {
        InstallCheckResult result;
        result.NoFaultsText = texts_.msg[NoFaults];
        const StartupState &s = k_.start;
        // Without a Windows directory there is no installation to look for, so this is tested
        // before the data directory is.
        if (s.SystemRootDir.isEmpty()) {
            result.Unreadable = k_.installMessages.Form2_msg1;
            return result;
        }
        if (!directoryExists(s.DataDir)) {
            result.Unreadable = texts_.msg[CannotRead] + " " + toAnsi(displayPath(s.DataDir)) + " - " +
                                k_.installMessages.Form2_msg2_line2;
            return result;
        }
        wagonDir_ = k_.WagonDir();
        // A wagon directory that cannot be listed ends the whole check, since without the
        // catalogue the wagons named by trains could not be judged. A train directory that fails
        // is just one fault, in checkTrains().
        try {
            wagonFiles_ = listFiles(wagonDir_, "*.wgn", &foreignWagonFiles_);
        } catch (const PlatformError &e) {
            result.Unreadable = texts_.msg[CannotRead] + " " + toAnsi(e.message());
            return result;
        }
        // This order is required: checkTrain() looks wagon names up in catalogue_, which
        // checkWagons() fills. The other way round, each wagon line of a train would be reported
        // as unknown.
        checkWagons();
        checkTrains();
        result.Faults = std::move(faults_);
        return result;
    }

  private:
    void add(const QByteArray &nativeFile, int line, const char *code, const QByteArray &text) {
        faults_.append(CheckFault{nativeFile, line, code, text});
    }
    // Gives the program's own path form, with a backslash, for the readers; the paths shown in
    // faults are built by native() and nativeOf().
    QByteArray wagonPath(const QByteArray &name) const { return wagonDir_ + "\\" + name; }
    QByteArray native(const QByteArray &path) const { return nativePathBytes(path); }

    // Entries of dir matching mask that are not regular files (directories,
    // FIFOs, devices, links that lead nowhere), as the file system spells them.
    static QList<QByteArray> irregularEntries(const QByteArray &dir, const QString &mask,
                                              const QSet<QByteArray> &regularNative) {
        QList<QByteArray> out;
        QDir d(nativePath(dir));
        // On Unix, FIFOs, sockets, devices and dangling links are listed only with QDir::System,
        // and names that begin with a dot only with QDir::Hidden. The mask matches without regard
        // to case, because QDir::CaseSensitive is not given.
        const QFileInfoList entries =
            d.entryInfoList({mask}, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &info : entries) {
            const QByteArray name = QFile::encodeName(info.fileName());
            // Names the program's listing returned are passed over. isFile() follows links, so a
            // link to a regular file is not reported, while a dangling one is.
            if (!regularNative.contains(name) && !info.isFile())
                out.append(name);
        }
        return out;
    }

    // Names of one listing that differ only in case: each after the first
    // of its kind is reported with the first. The listing is sorted without
    // regard to case, so such names stand side by side.
    void reportCaseTwins(const QByteArray &dir, const QList<QByteArray> &names) {
        // Three names such as A.wgn, a.wgn and a.WGN give two faults, both naming A.wgn. The hash
        // finds twins wherever they stand; the order of the listing decides which one counts as
        // the first.
        QHash<QString, QByteArray> first;
        for (const QByteArray &name : names) {
            const QString key = foldedName(name);
            const auto seen = first.constFind(key);
            if (seen == first.constEnd())
                first.insert(key, name);
            else
                add(nativeOf(dir, name), 0, "file-name-case", texts_.msg[CaseTwin] + " " + *seen + "!");
        }
    }

    // The native path of a listed name of dir: the directory as the system
    // spells it joined with the name's own spelling, so that names differing
    // only in case keep apart.
    QByteArray nativeOf(const QByteArray &dir, const QByteArray &ansiListedName) const {
        return native(dir) + "/" + nativeName(ansiListedName);
    }

    // Both lists must be in native bytes to be compared with the directory's entries: ansiNames
    // are converted, while foreignNames come in that form already.
    void reportIrregular(const QByteArray &dir, const QString &mask, const QList<QByteArray> &ansiNames,
                         const QList<QByteArray> &foreignNames) {
        QSet<QByteArray> regular;
        for (const QByteArray &n : ansiNames)
            regular.insert(nativeName(n));
        for (const QByteArray &n : foreignNames)
            regular.insert(n);
        const QByteArray nativeDir = native(dir);
        for (const QByteArray &name : irregularEntries(dir, mask, regular))
            add(nativeDir + "/" + name, 0, "not-regular-file", texts_.msg[NotRegular]);
    }

    // Reports on the names in the directory first, then on the contents of each file. One file can
    // collect several faults, as most of the tests do not stop the ones after them.
    void checkWagons() {
        const QByteArray nativeDir = native(wagonDir_);
        for (const QByteArray &name : foreignWagonFiles_)
            add(nativeDir + "/" + name, 0, "file-name-charset", k_.errmsgForeignName);
        reportIrregular(wagonDir_, QStringLiteral("*.wgn"), wagonFiles_, foreignWagonFiles_);
        reportCaseTwins(wagonDir_, wagonFiles_);

        // The first file that uses each name, for the duplicates.
        QHash<QByteArray, QByteArray> nameOwner;
        // Foreign names are not in this list; their contents are not read.
        for (const QByteArray &fileName : wagonFiles_) {
            const QByteArray file = nativeOf(wagonDir_, fileName);
            std::optional<QByteArray> text;
            try {
                text = readFileIfExists(wagonPath(fileName));
            } catch (const PlatformError &e) {
                add(file, 0, "file-unreadable", texts_.msg[FileUnreadable] + " " + reasonOf(e));
                continue;
            }
            if (!text)
                continue; // gone since it was listed
            qsizetype lineCount = 0;
            const WagonFileFacts facts = parseWagonText(*text, false, &lineCount);
            // The line search parses the file a second time, line by line, so it waits until a
            // fault needs a line number and then runs at most once per file. The lambda refers to
            // locals of this round of the loop and must not be kept beyond it.
            std::optional<WagonLines> at;
            auto lines = [&]() -> const WagonLines & {
                if (!at)
                    at = locateWagonLines(*text);
                return *at;
            };

            // A file without a usable name enters neither nameOwner nor catalogue_, but if it
            // names a picture, that picture is still checked below.
            if (lineCount == 0 || facts.Name.isEmpty()) {
                add(file, 0, "wagon-empty", k_.errmsg(10));
            } else {
                // Names are compared byte for byte, case included. If A.wgn, B.wgn and C.wgn share
                // a name, B and C are reported and both point to A.wgn, because the first owner is
                // never replaced.
                const auto owner = nameOwner.constFind(facts.Name);
                if (owner == nameOwner.constEnd())
                    nameOwner.insert(facts.Name, fileName);
                else
                    add(file, lines().name, "wagon-name-duplicate",
                        k_.errmsg(9) + " " + facts.Name + " " + texts_.msg[AlsoUsedIn] + " " + *owner + "!");
                if (holdsUndefinedByte(facts.Name))
                    add(file, lines().name, "wagon-name-charset",
                        k_.errmsg(9) + " " + facts.Name + " " + texts_.msg[NameCharset]);
                if (!wagonNameFitsTrainFile(facts.Name))
                    add(file, lines().name, "wagon-name-not-in-train", texts_.notInTrain);
                // Names with a fault go in as well, so a train using one is not also reported for
                // an unknown wagon.
                catalogue_.insert(facts.Name);
            }

            // Nothing below applies without a picture name. rejectedBitmap is 0 when the file has
            // no BITMAP= line at all, and the fault then counts for the whole file.
            if (facts.Bitmap.isEmpty()) {
                // A file without a name has been reported whole already.
                if (!facts.Name.isEmpty())
                    add(file, lines().rejectedBitmap, "bitmap-name", k_.errmsg(2));
                continue;
            }
            if (facts.PictureNameTooLong)
                add(file, lines().bitmap, "picture-name-too-long",
                    k_.errmsg(6) + " " + facts.Bitmap + " " + k_.errmsg(3));
            // The line finder itself is handed on, not a line number, so the search is made only
            // if the picture proves to be missing.
            checkPicture(file, facts.Bitmap, lines);
        }
    }

    // One look at each picture file, however many wagons name it.
    enum class PictureState { Sound, Missing, Faulty };

    // Three wagons naming one missing picture cause one look and three faults; with a faulty
    // picture they cause one look and one fault.
    template <typename Lines> void checkPicture(const QByteArray &wagonFile, const QByteArray &bitmap, Lines &lines) {
        // Folded, so that Tram.bmp and TRAM.BMP share one entry.
        const QString key = foldedName(bitmap);
        const auto known = pictures_.constFind(key);
        const PictureState state = known != pictures_.constEnd() ? *known : lookAtPicture(bitmap);
        // known is an iterator into pictures_, so the insertion waits until its last use.
        // lookAtPicture() must not change pictures_ for the same reason.
        if (known == pictures_.constEnd())
            pictures_.insert(key, state);
        if (state == PictureState::Missing)
            add(wagonFile, lines().bitmap, "picture-missing", k_.errmsg(4) + " " + bitmap + " " + k_.errmsg(5));
    }

    // Reads the picture's headers; a picture that is there but faulty is
    // reported at the picture file itself.
    PictureState lookAtPicture(const QByteArray &bitmap) {
        const QByteArray path = wagonPath(bitmap);
        const QByteArray subject = k_.errmsg(4) + " " + bitmap + " ";
        std::optional<InputFile> file;
        try {
            file = InputFile::open(path);
        } catch (const PlatformError &e) {
            add(native(path), 0, "picture-unreadable", subject + texts_.msg[FileUnreadable] + " " + reasonOf(e));
            return PictureState::Faulty;
        }
        // No file was opened, yet something may stand under that name. exists() follows links and
        // is false for a dangling one, which is why isSymLink() is asked too.
        if (!file) {
            const QFileInfo info(nativePath(path));
            if (info.exists() || info.isSymLink()) {
                add(native(path), 0, "not-regular-file", subject + texts_.msg[NotRegular]);
                return PictureState::Faulty;
            }
            return PictureState::Missing;
        }
        const QByteArray nativeFile = file->path();
        try {
            // Tested before the read, so that an empty file gets its own message and not the one
            // for a picture cut short.
            if (file->size() == 0) {
                add(nativeFile, 0, "picture-empty", subject + texts_.msg[PictureEmpty]);
                return PictureState::Faulty;
            }
            QByteArray head;
            file->readInto(head, qsizetype(BmpReader::kHeadBytes));
            // Windows bitmaps begin with the letters BM. Testing this before the headers are
            // worked out lets a file of another format be called foreign and not an invalid
            // bitmap.
            if (!head.startsWith("BM")) {
                add(nativeFile, 0, "picture-foreign-format", subject + texts_.msg[PictureForeign]);
                return PictureState::Faulty;
            }
            // The size worked out from the headers is set against the file's size; the pixels are
            // not read here. If 1078 bytes are needed, a file of 1000 is cut short, while one of
            // 1078 or more passes.
            const std::int64_t needed = BmpReader::bytesNeeded(head, file->size());
            if (needed > file->size()) {
                add(nativeFile, 0, "picture-cut-short", subject + texts_.msg[PictureCutShort]);
                return PictureState::Faulty;
            }
        } catch (const StreamReadError &) {
            add(nativeFile, 0, "picture-cut-short", subject + texts_.msg[PictureCutShort]);
            return PictureState::Faulty;
        } catch (const BmpTooLargeError &e) {
            // BmpTooLargeError is itself a PlatformError, so this handler has to stand before the
            // general one, which would otherwise take it and report the picture as invalid.
            add(nativeFile, 0, "picture-too-large", subject + texts_.msg[PictureTooLarge] + " " + reasonOf(e));
            return PictureState::Faulty;
        } catch (const PlatformError &e) {
            add(nativeFile, 0, "picture-invalid", subject + texts_.msg[PictureInvalid] + " " + reasonOf(e));
            return PictureState::Faulty;
        }
        return PictureState::Sound;
    }

    // Goes through the three train directories independently: one that is absent or cannot be
    // listed does not keep the others from being checked.
    void checkTrains() {
        for (const QByteArray &dir : KivoList::TrainDirs()) {
            const QByteArray path = k_.TrainDirPath(dir);
            if (!directoryExists(path))
                continue; // a train directory that is not there holds no train
            QList<QByteArray> foreign;
            QList<QByteArray> files;
            try {
                files = listFiles(path, "*.trn", &foreign);
            } catch (const PlatformError &e) {
                add(native(path), 0, "file-unreadable", texts_.msg[FileUnreadable] + " " + reasonOf(e));
                continue;
            }
            const QByteArray nativeDir = native(path);
            for (const QByteArray &name : foreign)
                add(nativeDir + "/" + name, 0, "file-name-charset", k_.errmsgForeignName);
            reportIrregular(path, QStringLiteral("*.trn"), files, foreign);
            reportCaseTwins(path, files);
            for (const QByteArray &file : files)
                checkTrain(path, file);
        }
    }

    // Combines two readings: the whole file, for what the train lacks, and each line alone, for
    // faults that have a line number.
    void checkTrain(const QByteArray &dirPath, const QByteArray &fileName) {
        const QByteArray file = nativeOf(dirPath, fileName);
        std::optional<QByteArray> bytes;
        try {
            bytes = readFileIfExists(dirPath + "\\" + fileName);
        } catch (const PlatformError &e) {
            add(file, 0, "file-unreadable", texts_.msg[FileUnreadable] + " " + reasonOf(e));
            return;
        }
        if (!bytes)
            return;

        // The position is found in an upper-cased copy and used on the original, whose letters
        // stand at the same places: Night.Trn gives 5 and the base Night. A bad name does not stop
        // the check of the contents.
        const qsizetype dot = asciiUpper(fileName).lastIndexOf(".TRN");
        const QByteArray base = dot >= 0 ? fileName.left(dot) : fileName;
        if (checkTrainName(fromAnsi(base)) != TrainNameFault::None)
            add(file, 0, "train-name", texts_.trainName);

        bool middle = false;
        const TrainFileContent c = parseTrainFile(*bytes, &middle);
        // Each line given to the reader alone says what it is.
        const QList<QByteArray> lines = splitTextLines(*bytes);
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray &line = lines[i];
            if (line.startsWith('*'))
                continue;
            const TrainFileContent one = parseTrainFile(line);
            // A line that alone yields one wagon is a wagon line. The lookup counts case, and a
            // wagon unknown on two lines is reported twice, once for each.
            if (one.Composition.size() == 1) {
                if (!catalogue_.contains(one.Composition.first()))
                    add(file, i + 1, "train-unknown-wagon", texts_.msg[UnknownWagon] + " " + one.Composition.first());
            } else if (asciiUpper(line.left(6)) == "SPEED=" && line.size() > 6 && one.Speed.isEmpty()) {
                // Reached when the reader got no speed from a line that has something after the
                // six characters of SPEED=; that rest is shown as written. A bare SPEED= is not
                // reported.
                add(file, i + 1, "train-speed", texts_.msg[BadSpeed] + " " + line.mid(6));
            }
        }
        // These three tests use the reading of the whole file, because a missing entry has no line
        // of its own. They do not exclude each other, so an empty file can be given more than one.
        if (c.Composition.isEmpty())
            add(file, 0, "train-empty", texts_.msg[EmptyTrain]);
        if (!c.InFront && !middle && !c.AtRear)
            add(file, 0, "train-no-track", texts_.msg[NoTrack]);
        if (!c.ToLeft && !c.ToRight)
            add(file, 0, "train-no-direction", texts_.msg[NoDirection]);
    }

    Texts texts_;
    // Refers into texts_, so texts_ must stay declared before it to be constructed first. A copied
    // Checker would still refer to the KivoList of the one it was copied from.
    KivoList &k_;
    QByteArray wagonDir_;
    QList<QByteArray> wagonFiles_;
    QList<QByteArray> foreignWagonFiles_;
    QSet<QByteArray> catalogue_;
    // Keyed by the folded picture name.
    QHash<QString, PictureState> pictures_;
    QList<CheckFault> faults_;
};

} // namespace

// The list is built from kKeys at the first call and lives until the program ends, so the
// reference may be kept.
const QList<CheckTextKey> &checkTextKeys() {
    static const QList<CheckTextKey> keys(std::begin(kKeys), std::end(kKeys));
    return keys;
}

InstallCheckResult checkInstallation(const StartupState &start) { return Checker(start).run(); }

QByteArray checkReportText(const InstallCheckResult &result) {
    // Tested before Faults: an unreadable installation has an empty fault list too and would
    // otherwise be announced as having no faults.
    if (!result.Unreadable.isEmpty())
        return fromAnsi(result.Unreadable).toUtf8() + "\n";
    if (result.Faults.isEmpty())
        return fromAnsi(result.NoFaultsText).toUtf8() + "\n";
    QByteArray out;
    for (const CheckFault &f : result.Faults) {
        out += QFile::decodeName(f.File).toUtf8();
        if (f.Line > 0)
            out += ":" + QByteArray::number(f.Line);
        out += ": " + fromAnsi(f.Text).toUtf8() + "\n";
    }
    return out;
}

// An unreadable installation gives the same empty array as one without faults; exitStatus() tells
// the two apart.
QByteArray checkReportJson(const InstallCheckResult &result) {
    // Written by hand to keep each object's members in the order file,
    // line, code, text; each string is escaped by the JSON writer.
    auto quoted = [](const QString &text) {
        // The text is written as an array of one and the brackets are cut off: the six bytes
        // ["ab"] become the four bytes "ab", quotes included.
        const QByteArray one = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return one.mid(1, one.size() - 2);
    };
    QByteArray out = "[";
    for (qsizetype i = 0; i < result.Faults.size(); ++i) {
        const CheckFault &f = result.Faults[i];
        // The comma goes in front of every object but the first, so none trails after the last
        // one.
        out += i == 0 ? "\n" : ",\n";
        out += "  {\"file\": " + quoted(QFile::decodeName(f.File)) + ", \"line\": " + QByteArray::number(f.Line) +
               ", \"code\": " + quoted(QString::fromLatin1(f.Code)) + ", \"text\": " + quoted(fromAnsi(f.Text)) + "}";
    }
    // Without faults the result is [] on a single line; otherwise the closing bracket gets its own
    // line.
    out += result.Faults.isEmpty() ? "]\n" : "\n]\n";
    return out;
}

} // namespace kivo
