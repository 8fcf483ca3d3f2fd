#pragma once
// Small helpers of the settings tests: files in a temporary directory,
// addressed the Windows way.
#include "platform/Ansi.h"
#include "tests/support/FileBytes.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace kivo::test {

// The bytes of a UTF-16LE file: the byte-order mark FF FE, then the text.
inline QByteArray utf16File(const QString &text) {
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

// A temporary directory; win(name) is the Windows-style path of a file in it.
struct TempDir {
    QTemporaryDir dir;
    QString native(const QString &name) const { return dir.path() + "/" + name; }
    QByteArray win(const QByteArray &name) const { return toAnsi(dir.path()) + "\\" + name; }
};

} // namespace kivo::test
