#pragma once
// The check of a whole installation (Kivo_Vovo --check): every wagon file,
// every picture they name and every train file is read with the program's
// own readers, and every fault found is listed, one entry each, with the
// file, the line where it applies and what is wrong in the program's
// language. The check only reads: it writes no file and needs no display.
#include "catalogue/Kivo_List.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace kivo {

struct CheckFault {
    QByteArray File; // the native path, in the file system's bytes
    int Line = 0;    // 1 for the first line; 0 when the fault is the whole file's
    QByteArray Code; // a fixed name for scripts, e.g. "picture-missing"
    QByteArray Text; // what is wrong, Windows-1252, in the program's language
    bool operator==(const CheckFault &) const = default;
};

struct InstallCheckResult {
    // Set when the installation cannot be read at all (no Windows directory,
    // no data directory, a wagon directory that cannot be listed): then
    // Faults is empty and this says why, Windows-1252.
    QByteArray Unreadable;
    QList<CheckFault> Faults;
    // The line that says nothing is wrong, in the program's language.
    QByteArray NoFaultsText;

    // 0 when nothing is wrong, 1 when faults were found, 2 when the
    // installation cannot be read.
    int exitStatus() const { return !Unreadable.isEmpty() ? 2 : Faults.isEmpty() ? 0 : 1; }
};

// The language keys of the check's own texts and their English defaults.
struct CheckTextKey {
    const char *key;
    const char *english;
};
const QList<CheckTextKey> &checkTextKeys();

// Checks the installation of start (SystemRootDir and DataDir set). The
// texts are those of the language that Control.ini names, from the
// installation's language file.
InstallCheckResult checkInstallation(const StartupState &start);

// One line per fault, "file:line: text" ("file: text" for a fault of the
// whole file), in UTF-8; when nothing is wrong, the one line that says so.
QByteArray checkReportText(const InstallCheckResult &result);
// The faults as a JSON array of objects with "file", "line", "code" and
// "text", UTF-8, ending with a line break.
QByteArray checkReportJson(const InstallCheckResult &result);

} // namespace kivo
