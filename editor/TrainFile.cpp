/*
 * Converts a train between its values in memory and the text lines of its file, and chooses the
 * values that suit each directory. On the way out, trainDirKind classifies the directory name,
 * trainFileValues gives flags and speed for that kind, and trainFileText turns them into lines for
 * WriteTrainFile. On the way in, ReadTrainFile passes the bytes to parseTrainFile, which sorts
 * lines by a leading "*" and by the presence of "=". No state is kept between calls.
 */
#include "editor/TrainFile.h"

#include "platform/AsciiCase.h"

#include "catalogue/WagonFile.h"
#include "platform/Files.h"

namespace kivo {
namespace {

bool startsWithUpper(const QByteArray &upperLine, const char *prefix) { return upperLine.startsWith(prefix); }

void appendFlag(QByteArray &out, const char *key, bool value) {
    out += key;
    out += value ? "=1\r\n" : "=0\r\n";
}

// The decimal number of a valid speed text without its leading zeros.
QByteArray normalSpeed(const QByteArray &digits) {
    // The loop stops before the last digit, so "007" gives "7" and "000" gives "0" rather than an
    // empty text, which would mean no speed.
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == '0')
        ++i;
    return digits.mid(i);
}

} // namespace

// The limit is tested after each digit, so value never exceeds 3509 and a long text cannot
// overflow it.
bool IsValidSpeed(const QByteArray &text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > 350)
            return false;
    }
    return true;
}

QByteArray trainFileText(const TrainFlags &flags, const QByteArray &speed, const QList<QByteArray> &composition,
                         const QList<QByteArray> &comment) {
    QByteArray out;
    appendFlag(out, "OKVoor", flags.OKVoor);
    appendFlag(out, "OKMidden", flags.OKMidden);
    appendFlag(out, "OKAchter", flags.OKAchter);
    appendFlag(out, "ToLeft", flags.ToLeft);
    appendFlag(out, "ToRight", flags.ToRight);
    if (!speed.isEmpty())
        out += "Speed=" + speed + "\r\n";
    for (const QByteArray &item : composition)
        out += item + "\r\n";
    qsizetype lines = comment.size();
    if (lines > 0 && comment.last().isEmpty())
        --lines;
    for (qsizetype i = 0; i < lines; ++i) {
        const QByteArray &line = comment[i];
        // All break styles are first reduced to a line feed, so "a\r\nb" yields "*a" and "*b"
        // without an empty line between them.
        if (line.contains('\r') || line.contains('\n')) {
            QByteArray joined = line;
            joined.replace("\r\n", "\n").replace('\r', '\n');
            for (const QByteArray &piece : joined.split('\n'))
                out += '*' + piece + "\r\n";
        } else {
            out += '*' + line + "\r\n";
        }
    }
    return out;
}

void WriteTrainFile(const QByteArray &path, const TrainFlags &flags, const QByteArray &speed,
                    const QList<QByteArray> &composition, const QList<QByteArray> &comment) {
    writeFile(path, trainFileText(flags, speed, composition, comment));
}

TrainFileContent parseTrainFile(const QByteArray &bytes, bool *okMidden) {
    TrainFileContent c;
    if (okMidden)
        *okMidden = false;
    for (const QByteArray &line : splitTextLines(bytes)) {
        // Tested before the search for "=", so "*x=1" stays a comment and is not taken for a key
        // line.
        if (line.startsWith('*')) {
            c.Comment.append(line.mid(1));
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq < 0) {
            if (!line.isEmpty())
                c.Composition.append(trimTrailingBlanks(line));
            continue;
        }
        // Only this copy is upper-cased, for matching keys; values are cut from the original line.
        QByteArray upper = line;
        for (char &ch : upper)
            ch = asciiUpper(ch);
        const qsizetype n = line.size();
        // The key with its "=" has 7 characters, so a line without a value is ignored and keeps
        // what an earlier line set. Otherwise the last line wins, and only exactly "1" counts as
        // true.
        if (startsWithUpper(upper, "TOLEFT=") && n >= 8)
            c.ToLeft = line.mid(7) == "1";
        if (startsWithUpper(upper, "TORIGHT=") && n >= 9)
            c.ToRight = line.mid(8) == "1";
        if (startsWithUpper(upper, "OKACHTER=") && n >= 10)
            c.AtRear = line.mid(9) == "1";
        if (startsWithUpper(upper, "OKVOOR=") && n >= 8)
            c.InFront = line.mid(7) == "1";
        if (okMidden && startsWithUpper(upper, "OKMIDDEN=") && n >= 10)
            *okMidden = line.mid(9) == "1";
        // The length range admits one to three characters after "Speed=": "Speed=080" gives "80",
        // while "Speed=400" fails the check and leaves c.Speed unchanged.
        if (startsWithUpper(upper, "SPEED=") && n >= 7 && n <= 9) {
            const QByteArray value = line.mid(6);
            if (IsValidSpeed(value))
                c.Speed = normalSpeed(value);
        }
    }
    return c;
}

TrainFileContent ReadTrainFile(const QByteArray &path, bool *okMidden) {
    // Reset here as well, because a missing file returns before parseTrainFile could do it.
    if (okMidden)
        *okMidden = false;
    if (!fileExists(path))
        return {};
    return parseTrainFile(readFile(path), okMidden);
}

TrainDirKind trainDirKind(const QByteArray &trainDir) {
    const QByteArray lower = trainDir.toLower();
    if (lower == "special")
        return TrainDirKind::Special;
    if (lower == "person")
        return TrainDirKind::Person;
    return TrainDirKind::Trains;
}

TrainFileValues trainFileValues(TrainDirKind dir, const TrainColumn &trains, const TrainColumn &special,
                                const QByteArray &personSpeed) {
    TrainFileValues v;
    switch (dir) {
    case TrainDirKind::Trains:
        // The braces fill TrainFlags by position (OKVoor, OKMidden, OKAchter, ToLeft, ToRight), so
        // reordering its fields would silently swap flags in all three cases.
        v.Flags = {true, true, trains.AtRear, trains.ToLeft, trains.ToRight};
        v.Speed = trains.Speed;
        break;
    case TrainDirKind::Special:
        v.Flags = {special.InFront, false, special.AtRear, special.ToLeft, special.ToRight};
        v.Speed = special.Speed;
        break;
    case TrainDirKind::Person:
        v.Flags = {true, false, false, false, true};
        v.Speed = personSpeed;
        break;
    }
    return v;
}

} // namespace kivo
