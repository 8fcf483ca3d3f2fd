#pragma once
// The wagon file (".wgn" in WagonDir): a small text file that names a wagon,
// names its picture, sets four kind flags and may carry description lines.
// The program only reads these files.
//
// Line rules shared by both readers: the text ends at the first NUL byte and
// is split at CR LF, CR or LF; each line loses its trailing blanks (byte 32
// only); empty lines are ignored; a line starting with "*" is a description
// line; a line starting in its first column with one of the six keys
// (letters a-z compared without regard to case) sets a field; everything else
// is ignored. A key line that is too short, or a BITMAP= line that does not
// end in ".BMP", is not accepted. The last accepted line of a key wins.
#include "catalogue/WagonInfo.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace kivo {

// What the lines of one wagon file say.
struct WagonFileFacts {
    QByteArray Name;   // cut to 50
    QByteArray Bitmap; // cut to 12
    bool Locomotief = false;
    bool Passagier = false;
    bool Goederen = false;
    bool DontShow = false;
    // The last accepted BITMAP= value had more than 12 characters.
    bool PictureNameTooLong = false;
    // The description lines in file order, "#9" replaced (only when asked for).
    QList<QByteArray> Description;
};

// The lines of a text: ends at the first NUL, split at CR LF, CR or LF; a
// last line without a line end is a line; an empty text has no lines.
QList<QByteArray> splitTextLines(const QByteArray &text);

// The line without its trailing blanks (byte 32 only).
QByteArray trimTrailingBlanks(const QByteArray &line);

// Replaces the "#9" marks of a description text: a "#9" at the start becomes
// a tab, a "#9" in the last two characters of a longer text is removed, any
// other "#9" becomes a tab.
QByteArray replaceTabMarks(const QByteArray &text);

// Applies the line rules to the lines of a file.
WagonFileFacts parseWagonLines(const QList<QByteArray> &lines, bool collectDescription);
// The same on a whole text, without making a list of its lines; lineCount,
// when given, receives the number of lines.
WagonFileFacts parseWagonText(const QByteArray &text, bool collectDescription, qsizetype *lineCount);

// The checking read of the catalogue scan. info.FileName names the file in
// WagonDir. Clears Name, Bitmap and the flags (FileName and PictureFacts
// stay), reads the file when it exists and fills the fields. A faulty file
// replaces kivo().ErrorReport with the header line, CR LF and its fault
// line. True when Name is not empty. A file that exists but cannot be read
// throws PlatformError.
bool ReadWagonFile(WagonInfo &info);

// What the catalogue scan knows when it reads a file it has just listed:
// the directory (WagonDir, or the same directory spelled as it is on disk)
// and a test of whether a picture name names a file there.
// DirectoryFd, when not -1, is that directory open (O_PATH), Directory then
// being its native path: each file is opened in it by name.
struct WagonScan {
    QByteArray Directory;
    std::function<bool(const QByteArray &bitmap)> PictureExists;
    int DirectoryFd = -1;
};

// ReadWagonFile for a file that scan.Directory listed as a regular file a
// moment ago: it is read at once; only when that fails is it asked whether
// the file is still there (gone: read as missing; there: the error stands).
bool ReadWagonFile(WagonInfo &info, const WagonScan &scan);

// The display read of catalogue row index: info becomes that row with its
// file read again (no picture test, no report), description its description
// lines. A negative index changes nothing. True when Name and Bitmap are
// both not empty. A file that exists but cannot be read throws PlatformError.
bool ReadWagonDetails(QList<QByteArray> &description, int index, WagonInfo &info);

} // namespace kivo
