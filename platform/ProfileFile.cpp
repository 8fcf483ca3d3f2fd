#include "platform/ProfileFile.h"

#include "platform/Ansi.h"
#include "platform/AsciiCase.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"
#include "platform/InPlaceJournal.h"
#include "platform/PlatformError.h"
#include "platform/ProfileLines.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kivo {
namespace {

using namespace profile_lines;

QByteArray fold(const QByteArray &s) { return asciiLower(s); }

// Names and values travel as C strings in the system calls: a NUL ends them.
QByteArray cutAtNul(const QByteArray &s) {
    const qsizetype nul = s.indexOf('\0');
    return nul < 0 ? s : s.left(nul);
}

QByteArray trimmed(const QByteArray &s) {
    const Range r = trimRange(s.constData(), 0, s.size());
    return s.mid(r.begin, r.end - r.begin);
}

QByteArray trimmedLeft(const QByteArray &s) {
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i);
}

// A section or key name as the calls take it: cut at NUL, without blanks.
QByteArray argumentName(const QByteArray &s) { return trimmed(cutAtNul(s)); }

// One pair of matching quotes around a value of two or more bytes goes.
QByteArray unquoted(const QByteArray &s) {
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.mid(1, s.size() - 2);
    return s;
}

// 32-bit FNV-1a of a name, folded as it is hashed.
std::uint32_t foldedHash(const char *d, Range r) {
    std::uint32_t h = 2166136261u;
    for (qsizetype i = r.begin; i < r.end; ++i)
        h = (h ^ std::uint8_t(asciiLower(d[i]))) * 16777619u;
    return h;
}

bool sameFolded(const char *d, Range r, const char *d2, Range r2) {
    if (r.end - r.begin != r2.end - r2.begin)
        return false;
    for (qsizetype i = 0; i < r.end - r.begin; ++i)
        if (asciiLower(d[r.begin + i]) != asciiLower(d2[r2.begin + i]))
            return false;
    return true;
}

// Sections smaller than this are searched line by line at every lookup.
constexpr qsizetype kIndexedSectionBytes = 64 * 1024;

} // namespace

// Open addressing: each slot holds the name's hash in its high half and the
// key line's first byte + 1 in its low half; 0 is an empty slot.
struct ProfileFile::KeyIndex {
    std::vector<std::uint64_t> table;
    std::uint64_t mask = 0;

    static std::uint32_t lineOf(std::uint64_t slot) { return std::uint32_t(slot) - 1; }
};

ProfileFile::ProfileFile(const QByteArray &path) {
    // Only a regular file is read: a FIFO or a directory of that name reads
    // as a missing file instead of waiting for ever.
    try {
        if (std::optional<QByteArray> content = readFileIfExists(path))
            content_ = isUtf16Profile(*content) ? utf16ProfileText(*content) : std::move(*content);
    } catch (const PlatformError &) {
        // Unreadable: empty, as the profile functions read it.
    }
}

ProfileFile ProfileFile::fromFileBytes(const QByteArray &fileBytes) {
    return fromBytes(isUtf16Profile(fileBytes) ? utf16ProfileText(fileBytes) : fileBytes);
}

ProfileFile ProfileFile::fromBytes(const QByteArray &content) {
    ProfileFile p;
    p.content_ = content;
    return p;
}

const ProfileFile::Section &ProfileFile::section(const QByteArray &folded) const {
    if (const auto known = sections_->constFind(folded); known != sections_->constEnd())
        return *known;
    const char *d = content_.constData();
    const qsizetype n = content_.size();
    const Range wanted{0, folded.size()};
    Section s;
    HeaderScanner headers(d, n, textStart(content_));
    for (Header h; headers.next(h);) {
        if (s.exists) {
            s.end = h.line.begin;
            break;
        }
        if (sameFolded(d, h.name, folded.constData(), wanted)) {
            s.exists = true;
            s.body = h.line.next;
            s.end = n;
        }
    }
    return *sections_->insert(folded, s);
}

bool ProfileFile::hasSection(const QByteArray &section) const {
    return this->section(fold(argumentName(section))).exists;
}

std::optional<std::pair<qsizetype, qsizetype>> ProfileFile::findKey(const Section &s,
                                                                    const QByteArray &foldedKey) const {
    const char *d = content_.constData();
    const Range wanted{0, foldedKey.size()};
    auto valueOf = [](const KeyLine &k) -> std::optional<std::pair<qsizetype, qsizetype>> {
        if (!k.hasValue)
            return std::nullopt;
        return std::pair(k.value.begin, k.value.end);
    };

    const bool indexable = s.end - s.body > kIndexedSectionBytes && content_.size() < 0xFFFFFFFFLL;
    if (indexable && !s.keys)
        s.keys = buildKeyIndex(s);
    if (s.keys) {
        const KeyIndex &index = *s.keys;
        const std::uint32_t h = foldedHash(foldedKey.constData(), wanted);
        for (std::uint64_t i = h & index.mask; index.table[i] != 0; i = (i + 1) & index.mask) {
            const std::uint64_t slot = index.table[i];
            if (std::uint32_t(slot >> 32) != h)
                continue;
            const KeyLine k = keyLineAt(d, KeyIndex::lineOf(slot), s.end);
            if (sameFolded(d, k.name, foldedKey.constData(), wanted))
                return valueOf(k);
        }
        return std::nullopt;
    }
    KeyLines keys(d, s.body, s.end);
    for (KeyLine k; keys.next(k);)
        if (sameFolded(d, k.name, foldedKey.constData(), wanted))
            return valueOf(k);
    return std::nullopt;
}

namespace {
// How often c occurs in d[from, to).
qsizetype occurrences(const char *d, qsizetype from, qsizetype to, char c) {
    qsizetype n = 0;
    for (qsizetype p = find(d, from, to, c); p >= 0; p = find(d, p + 1, to, c))
        ++n;
    return n;
}
} // namespace

std::shared_ptr<ProfileFile::KeyIndex> ProfileFile::buildKeyIndex(const Section &s) const {
    const char *d = content_.constData();
    auto index = std::make_shared<KeyIndex>();
    const qsizetype lf = occurrences(d, s.body, s.end, '\n');
    const qsizetype cr = occurrences(d, s.body, s.end, '\r');
    const std::uint64_t lines = std::uint64_t(std::max(lf, cr)) + 1;
    std::uint64_t size = 16;
    while (size < lines + lines / 3)
        size *= 2;
    index->table.assign(size, 0);
    index->mask = size - 1;
    std::vector<std::uint64_t> &table = index->table;

    // The table is far larger than the caches: the key lines go in batches,
    // whose slots are fetched ahead while the batch is parsed, and then
    // inserted in their order, so that the first key of a name still wins.
    struct Pending {
        std::uint32_t hash;
        qsizetype begin;
        Range name;
    };
    constexpr int kBatch = 32;
    Pending batch[kBatch];
    KeyLines keys(d, s.body, s.end);
    for (bool more = true; more;) {
        int n = 0;
        for (KeyLine k; n < kBatch && (more = keys.next(k));) {
            batch[n] = Pending{foldedHash(d, k.name), k.line.begin, k.name};
            __builtin_prefetch(&table[batch[n].hash & index->mask], 1);
            ++n;
        }
        for (int b = 0; b < n; ++b) {
            const Pending &p = batch[b];
            std::uint64_t i = p.hash & index->mask;
            bool seen = false;
            for (; table[i] != 0; i = (i + 1) & index->mask) {
                const std::uint64_t slot = table[i];
                if (std::uint32_t(slot >> 32) == p.hash &&
                    sameFolded(d, keyLineAt(d, KeyIndex::lineOf(slot), s.end).name, d, p.name)) {
                    seen = true; // the first key of a name wins
                    break;
                }
            }
            if (!seen)
                table[i] = (std::uint64_t(p.hash) << 32) | std::uint64_t(p.begin + 1);
        }
    }
    return index;
}

QByteArray ProfileFile::readString(const QByteArray &section, const QByteArray &key, const QByteArray &def,
                                   int bufferSize) const {
    if (bufferSize <= 0)
        return {};
    QByteArray result;
    bool found = false;
    const Section &s = this->section(fold(argumentName(section)));
    if (s.exists) {
        if (const auto value = findKey(s, fold(argumentName(key)))) {
            result = cutAtNul(content_.mid(value->first, value->second - value->first));
            found = true;
        }
    }
    if (!found) {
        result = cutAtNul(def);
        while (!result.isEmpty() && result.back() == ' ')
            result.chop(1);
    }
    result = unquoted(result);
    if (result.size() > bufferSize - 1)
        result.truncate(bufferSize - 1);
    return result;
}

namespace {

// One change of a file's text: `length` bytes at `at` become `text`.
struct Splice {
    qsizetype at = 0;
    qsizetype length = 0;
    QByteArray text;
};

// The changes that writing key = value into section makes to the text, the
// later one first, so that they can be made one after the other: none when
// nothing changes, at most two.
int planProfileWrite(const QByteArray &content, const QByteArray &section, const QByteArray &key,
                     const std::optional<QByteArray> &value, Splice (&out)[2]) {
    const QByteArray sectionName = argumentName(section);
    const QByteArray keyName = argumentName(key);
    const std::optional<QByteArray> newValue =
        value ? std::optional<QByteArray>(trimmedLeft(cutAtNul(*value))) : std::nullopt;
    const Range wantedSection{0, sectionName.size()};
    const Range wantedKey{0, keyName.size()};

    const char *d = content.constData();
    const qsizetype n = content.size();
    HeaderScanner headers(d, n, textStart(content));
    Header header;
    bool found = false;
    while (!found && headers.next(header))
        found = sameFolded(d, header.name, sectionName.constData(), wantedSection);

    if (!found) {
        if (!newValue)
            return 0;
        QByteArray text;
        if (n > textStart(content) && content.back() != '\n' && content.back() != '\r')
            text = "\r\n";
        text += '[' + sectionName + "]\r\n" + keyName + '=' + *newValue + "\r\n";
        out[0] = Splice{n, 0, text};
        return 1;
    }

    Line lastKeyLine = header.line;
    KeyLines keys(d, header.line.next, n, KeyLines::StopAtHeader);
    for (KeyLine k; keys.next(k);) {
        if (!sameFolded(d, k.name, keyName.constData(), wantedKey)) {
            lastKeyLine = k.line;
            continue;
        }
        if (!newValue) {
            // The key's line goes with its line end. When the line before it
            // ends in a lone CR and the next line starts with an LF, that CR
            // and LF would then read as one line end and swallow a line: the
            // key's last LF stays instead and completes the CR.
            qsizetype end = k.line.next;
            if (k.line.begin > 0 && d[k.line.begin - 1] == '\r' && end < n && d[end] == '\n')
                --end;
            out[0] = Splice{k.line.begin, end - k.line.begin, {}};
            return 1;
        }
        if (k.hasValue && k.value.end - k.value.begin == newValue->size() &&
            std::memcmp(d + k.value.begin, newValue->constData(), size_t(newValue->size())) == 0)
            return 0;
        // The line becomes the file's spelling of the name, "=" and the
        // value: what follows the name is replaced, the blanks before it go.
        out[0] = Splice{k.name.end, k.line.end - k.name.end, '=' + *newValue};
        if (k.name.begin == k.line.begin)
            return 1;
        out[1] = Splice{k.line.begin, k.name.begin - k.line.begin, {}};
        return 2;
    }
    if (!newValue)
        return 0;
    QByteArray insert = keyName + '=' + *newValue + "\r\n";
    if (lastKeyLine.next == lastKeyLine.end)
        insert.prepend("\r\n"); // the file's last line had no line end
    out[0] = Splice{lastKeyLine.next, 0, insert};
    return 1;
}

} // namespace

bool applyProfileWriteInPlace(QByteArray &content, const QByteArray &section, const QByteArray &key,
                              const std::optional<QByteArray> &value) {
    Splice splices[2];
    const int n = planProfileWrite(content, section, key, value, splices);
    for (int i = 0; i < n; ++i)
        content.replace(splices[i].at, splices[i].length, splices[i].text);
    return n > 0;
}

bool isUtf16Profile(const QByteArray &fileBytes) { return fileBytes.startsWith("\xFF\xFE"); }

namespace {
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "UTF-16LE units are read as the machine's own");

// Where the unit of character i of a UTF-16LE file's text starts.
qsizetype unitAt(qsizetype i) { return 2 + 2 * i; }

QByteArray utf16Bytes(const QByteArray &ansi) {
    const QString wide = fromAnsi(ansi);
    return QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
}
} // namespace

QByteArray utf16ProfileText(const QByteArray &fileBytes) {
    const qsizetype units = std::max<qsizetype>(0, (fileBytes.size() - 2) / 2);
    QByteArray text;
    text.reserve(units);
    // In pieces, so that no second copy of a large file is ever made whole.
    constexpr qsizetype kPiece = 1 << 16;
    for (qsizetype i = 0; i < units; i += kPiece) {
        const qsizetype n = std::min(kPiece, units - i);
        text += toAnsi(QString::fromRawData(reinterpret_cast<const QChar *>(fileBytes.constData() + unitAt(i)), n));
    }
    return text;
}

bool applyProfileWriteUtf16(QByteArray &fileBytes, QByteArray &text, const QByteArray &section, const QByteArray &key,
                            const std::optional<QByteArray> &value) {
    Splice splices[2];
    const int n = planProfileWrite(text, section, key, value, splices);
    for (int i = 0; i < n; ++i) {
        const Splice &c = splices[i];
        fileBytes.replace(unitAt(c.at), 2 * c.length, utf16Bytes(c.text));
        text.replace(c.at, c.length, c.text);
    }
    return n > 0;
}

QByteArray applyProfileWrite(const QByteArray &content, const QByteArray &section, const QByteArray &key,
                             const std::optional<QByteArray> &value) {
    QByteArray out = content;
    applyProfileWriteInPlace(out, section, key, value);
    return out;
}

namespace {
// The report names the file and gives the system's reason.
[[noreturn]] void failToWrite(const QByteArray &path, const QString &reason) {
    throw PlatformError(QStringLiteral("Unable to write to %1\n%2").arg(displayPath(path), reason));
}
} // namespace

ProfileWriter::ProfileWriter(const QByteArray &path) : path_(path) {
    // A rewrite in place that a kill interrupted is completed before the
    // file is read, so that the writes apply to whole content.
    completeInterruptedWrites();
    const QFileInfo info(nativePath(path));
    existed_ = info.exists();
    if (!existed_)
        return;
    if (!info.isFile())
        failToWrite(path_, info.isDir() ? systemReason(EISDIR) : QStringLiteral("Not a regular file"));
    try {
        content_ = readFile(path);
    } catch (const PlatformError &e) {
        failToWrite(path_, e.message());
    }
    if (isUtf16Profile(content_))
        utf16Text_ = utf16ProfileText(content_);
}

void ProfileWriter::write(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value) {
    const bool changed = utf16Text_ ? applyProfileWriteUtf16(content_, *utf16Text_, section, key, value)
                                    : applyProfileWriteInPlace(content_, section, key, value);
    changed_ = changed || changed_;
}

void ProfileWriter::commit() {
    if (existed_ ? !changed_ : content_.isEmpty()) {
        removeLeftoverTemporaries(path_);
        return;
    }
    try {
        replaceFileAtomically(path_, content_, ReplaceMode::InPlaceWhenDirectoryRefuses);
    } catch (const PlatformError &e) {
        failToWrite(path_, e.reason().isEmpty() ? e.message() : e.reason());
    }
    changed_ = false;
    existed_ = true;
}

void writePrivateProfileString(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value,
                               const QByteArray &path) {
    ProfileWriter writer(path);
    writer.write(section, key, value);
    writer.commit();
}

} // namespace kivo
