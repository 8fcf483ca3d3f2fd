#pragma once
// The train file (name + ".trn" in one of the train directories): the
// wagons of a train in order, where on the screen the screensaver may run
// it, its speed and a comment. Windows-1252 text, one entry a line, every
// line written with CR LF.
#include <QByteArray>
#include <QList>

namespace kivo {

// True when every byte of text is a digit "0" to "9" and the number is at
// most 350; the empty text passes (no speed).
bool IsValidSpeed(const QByteArray &text);

// The five flags as written.
struct TrainFlags {
    bool OKVoor = false;
    bool OKMidden = false;
    bool OKAchter = false;
    bool ToLeft = false;
    bool ToRight = false;
    bool operator==(const TrainFlags &) const = default;
};

// The bytes of a train file: the five flag lines, "Speed=" + speed when the
// speed text is not empty (as typed, leading zeros kept), one line for each
// composition item as it stands, and "*" + line for each comment line. The
// comment lines are the lines the comment field shows; a last empty line is
// not written. A comment line holding a line break is written as one "*"
// line for each of its pieces, so that it cannot turn into other entries.
QByteArray trainFileText(const TrainFlags &flags, const QByteArray &speed, const QList<QByteArray> &composition,
                         const QList<QByteArray> &comment);

// Creates or replaces the file at path (a Windows-style path) whole.
// Throws PlatformError when it cannot be written.
void WriteTrainFile(const QByteArray &path, const TrainFlags &flags, const QByteArray &speed,
                    const QList<QByteArray> &composition, const QList<QByteArray> &comment);

// What a train file says when read. OKMidden is never read back.
struct TrainFileContent {
    bool InFront = false; // OKVoor
    bool AtRear = false;  // OKAchter
    bool ToLeft = false;
    bool ToRight = false;
    QByteArray Speed;              // decimal without leading zeros; empty: no speed
    QList<QByteArray> Composition; // wagon names in order
    QList<QByteArray> Comment;     // the "*" lines without their "*"
    bool operator==(const TrainFileContent &) const = default;
};

// Reads the bytes of a train file: a line starting with "*" is a comment
// line; a line without "=" is a wagon line (empty lines skipped, trailing
// blanks cut); any other line is a key line, of which only ToLeft, ToRight,
// OKAchter, OKVoor and Speed (letters compared in upper case) are used.
// The editor never reads OKMidden back; the screensaver does: when okMidden
// is given it receives that key's value, read like the other flags (false
// when the key is missing).
TrainFileContent parseTrainFile(const QByteArray &bytes, bool *okMidden = nullptr);

// Reads the train file at path; a file that does not exist reads as empty.
// Throws PlatformError when it exists but cannot be read.
TrainFileContent ReadTrainFile(const QByteArray &path, bool *okMidden = nullptr);

enum class TrainDirKind { Trains, Special, Person };

// The kind of a train directory name ("Trains", "Special", "Person", any
// case); Trains for any other name.
TrainDirKind trainDirKind(const QByteArray &trainDir);

// One column of the editor's movement boxes and its speed field. The Trains
// column has no "in front" box (InFront is not used for it).
struct TrainColumn {
    bool InFront = false;
    bool AtRear = false;
    bool ToLeft = false;
    bool ToRight = false;
    QByteArray Speed;
};

// What goes into a train file of each directory.
struct TrainFileValues {
    TrainFlags Flags;
    QByteArray Speed;
    bool operator==(const TrainFileValues &) const = default;
};

// The values written into the directory dir: Trains takes its column with
// OKVoor and OKMidden fixed at 1; Special takes its column with OKMidden 0;
// Person writes the fixed OKVoor=1, OKMidden=0, OKAchter=0, ToLeft=0,
// ToRight=1 and the Person speed.
TrainFileValues trainFileValues(TrainDirKind dir, const TrainColumn &trains, const TrainColumn &special,
                                const QByteArray &personSpeed);

} // namespace kivo
