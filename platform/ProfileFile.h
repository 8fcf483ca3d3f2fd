#pragma once
// Initialization files (Control.ini, the language file) read and written the
// way the Windows profile functions do it, so that the screensaver and other
// programs that share these files see exactly what we meant to store.
//
// Reading: section and key names match without regard to ASCII case and
// without their surrounding blanks; values lose their surrounding blanks and
// one pair of matching quotes; the first key of a name wins and only the
// first section of a name is searched. Writing changes one line (or adds one
// key line, or appends one section) and keeps every other byte of the file.
#include <QByteArray>
#include <QHash>

#include <optional>

namespace kivo {

class ProfileFile {
  public:
    // Reads the file once. A missing or unreadable file reads as empty.
    explicit ProfileFile(const QByteArray &path);
    static ProfileFile fromBytes(const QByteArray &content);

    // The value of key in section, or def when the section, the key or its
    // "=" is missing. The result is cut to bufferSize - 1 bytes.
    QByteArray readString(const QByteArray &section, const QByteArray &key, const QByteArray &def,
                          int bufferSize = 2048) const;

    // Whether a section of this name exists.
    bool hasSection(const QByteArray &section) const;

  private:
    ProfileFile() = default;
    void index(const QByteArray &content);

    struct Entry {
        bool hasValue = false;
        QByteArray value; // trimmed, quotes still on
    };
    using Keys = QHash<QByteArray, Entry>; // folded key name -> first entry
    QHash<QByteArray, Keys> sections_;     // folded section name -> first section
};

// The file content after writing key = value into section (std::nullopt
// removes the key's first line). Pure; used by writePrivateProfileString and
// by the tests and the fuzzer.
QByteArray applyProfileWrite(const QByteArray &content, const QByteArray &section, const QByteArray &key,
                             const std::optional<QByteArray> &value);

// Writes key = value into section of the file at path, or removes the key
// when value is std::nullopt. A missing file is created (a removal creates
// nothing). The file is replaced through a temporary file beside it, so a
// failure never leaves it half-written, and it keeps its permissions; a write
// that leaves the content as it was does not touch the file. Throws
// PlatformError "Unable to write to <native path>" on any failure, a missing
// directory among them.
void writePrivateProfileString(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value,
                               const QByteArray &path);

} // namespace kivo
