#pragma once
// Initialization files (Control.ini, the language file) read and written the
// way the Windows profile functions do it, so that the screensaver and other
// programs that share these files see exactly what we meant to store.
//
// Reading: section and key names match without regard to ASCII case and
// without their surrounding blanks; values lose their surrounding blanks and
// one pair of matching quotes; the first key of a name wins and only the
// first section of a name is searched. A UTF-8 byte-order mark at the start
// of the file is skipped. Writing changes one line (or adds one key line, or
// appends one section) and keeps every other byte of the file, the mark too.
//
// A file that starts with the UTF-16LE byte-order mark FF FE holds UTF-16LE
// text. It is read as Windows-1252, as the profile functions read it for a
// program of the code page: a character outside it reads as "?" (each half
// of a surrogate pair as one). Writes into it are made in UTF-16LE: only the
// characters of the changed line change, the mark and every other byte stay.
#include <QByteArray>
#include <QHash>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kivo {

class ProfileFile {
  public:
    // Reads the file once. A missing or unreadable file reads as empty.
    explicit ProfileFile(const QByteArray &path);
    // From text that is already Windows-1252 (no UTF-16 detection).
    static ProfileFile fromBytes(const QByteArray &content);
    // From a file's bytes, UTF-16LE when they start with its mark.
    static ProfileFile fromFileBytes(const QByteArray &fileBytes);

    // The value of key in section, or def when the section, the key or its
    // "=" is missing. The result is cut to bufferSize - 1 bytes.
    QByteArray readString(const QByteArray &section, const QByteArray &key, const QByteArray &def,
                          int bufferSize = 2048) const;

    // Whether a section of this name exists.
    bool hasSection(const QByteArray &section) const;

  private:
    ProfileFile() = default;

    // A table of the key lines of one large section, made at its first
    // lookup, so that many lookups in it do not each walk the whole section.
    struct KeyIndex;
    struct Section {
        bool exists = false;
        qsizetype body = 0; // first byte after the header line
        qsizetype end = 0;  // start of the next header line, or the end of the file
        mutable std::shared_ptr<KeyIndex> keys;
    };
    // The first section of the folded name; found at its first lookup by a
    // walk over the headers and remembered, so that reading the file costs
    // no index of sections that nobody asks for.
    const Section &section(const QByteArray &folded) const;
    std::optional<std::pair<qsizetype, qsizetype>> findKey(const Section &s, const QByteArray &foldedKey) const;
    std::shared_ptr<KeyIndex> buildKeyIndex(const Section &s) const;

    // The file's bytes, held once; sections only point into them.
    QByteArray content_;
    // Folded section name -> its first section, for the names looked up so far.
    std::shared_ptr<QHash<QByteArray, Section>> sections_ = std::make_shared<QHash<QByteArray, Section>>();
};

// The file content after writing key = value into section (std::nullopt
// removes the key's first line). Pure; used by the writers below and by the
// tests and the fuzzer.
QByteArray applyProfileWrite(const QByteArray &content, const QByteArray &section, const QByteArray &key,
                             const std::optional<QByteArray> &value);
// The same, changing content where it is: a series of writes into a large
// file makes no copies of it (only the bytes after the changed line move).
// True when a byte changed.
bool applyProfileWriteInPlace(QByteArray &content, const QByteArray &section, const QByteArray &key,
                              const std::optional<QByteArray> &value);

// Whether a file's bytes start with the UTF-16LE byte-order mark FF FE.
bool isUtf16Profile(const QByteArray &fileBytes);
// The text of a UTF-16LE file's bytes (after its mark) in Windows-1252, one
// byte for each UTF-16 unit: a unit outside the code page becomes "?". An odd
// last byte is no character.
QByteArray utf16ProfileText(const QByteArray &fileBytes);
// Writes key = value into a UTF-16LE file's bytes, given with their text
// (utf16ProfileText), which is kept up to date: the text changes as
// applyProfileWriteInPlace changes it, the bytes only in the UTF-16 units of
// the characters that change. True when a byte changed.
bool applyProfileWriteUtf16(QByteArray &fileBytes, QByteArray &text, const QByteArray &section, const QByteArray &key,
                            const std::optional<QByteArray> &value);

// Several writes into one file: each write is applied to the file's bytes in
// memory, in the order given, and commit() replaces the file once. The result
// is byte for byte what the same writes one after another would give, but a
// failure or a kill at any moment leaves either the old file or the new one.
class ProfileWriter {
  public:
    // First completes an in-place save that a kill interrupted
    // (platform/InPlaceJournal.h), then reads the file at path (a missing
    // file is empty). Throws PlatformError "Unable to write to <native path>"
    // with the reason when it exists but cannot be read or is not a regular
    // file ("Is a directory", "Not a regular file").
    explicit ProfileWriter(const QByteArray &path);

    void write(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value);

    // Writes the result back when a write changed a byte: a missing file is
    // created (unless nothing would be in it), an existing one is replaced
    // atomically, keeping its permissions and its encoding; where its
    // directory does not allow that but the file itself is writable, it is
    // rewritten in place through a journal, which completes it after a kill.
    // Throws PlatformError "Unable to write to <native path>" on any failure,
    // a missing directory among them; the file is then as it was (or, after a
    // failure half-way through an in-place rewrite, completed from its journal
    // by the next start or save). Whatever it writes, it removes the leftovers
    // of killed writers in the file's directory.
    void commit();

  private:
    QByteArray path_;
    QByteArray content_;                  // the file's bytes
    std::optional<QByteArray> utf16Text_; // their text, for a UTF-16LE file
    bool existed_ = false;
    bool changed_ = false;
};

// One write: ProfileWriter with a single write and commit.
void writePrivateProfileString(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value,
                               const QByteArray &path);

} // namespace kivo
