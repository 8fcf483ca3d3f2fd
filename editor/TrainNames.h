#pragma once
// Which names can become train files, and which wagon names survive a train
// file. A train's name is the base name of its file in one of the three train
// directories, so it must be a file name that stays inside that directory on
// Windows and on Linux alike; a wagon line must not read back as a key or a
// comment line.
#include <QByteArray>
#include <QString>

namespace kivo {

enum class TrainNameFault {
    None,
    Empty,          // empty or blanks only
    BadCharacter,   // \ / : * ? " < > | or a control byte (below 32, 127)
    DotName,        // "." or ".."
    HoldsExtension, // ".trn" in any case
    DeviceName,     // CON, PRN, AUX, NUL, COM1-9, LPT1-9, also before a dot
    NotAnsi,        // a character without a Windows-1252 byte
    TooLong,        // the file name would be longer than the file system allows
};

// The fault of a name typed into the train-name dialog, checked in this order.
TrainNameFault checkTrainName(const QString &name);

// True when name can be used as the base name of a file inside a train
// directory without reaching outside it: no separator, not "." or "..", no
// NUL. Listed files with other odd names pass; this guards every write and
// delete.
bool staysInTrainDirectory(const QByteArray &name);

// True when a wagon of this name reads back from a train file as the same
// wagon line: it holds no "=" and does not begin with "*".
bool wagonNameFitsTrainFile(const QByteArray &name);

} // namespace kivo
