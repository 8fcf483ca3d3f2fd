#include "platform/ProfileFile.h"

#include "platform/AsciiCase.h"

#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <vector>

namespace kivo {
namespace {

// The profile functions treat these bytes as blanks around names, around the
// "=" and around values.
bool isBlank(char c) { return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D) || c == 0x1A; }

QByteArray fold(const QByteArray &s) { return asciiLower(s); }

// Names and values travel as C strings in the system calls: a NUL ends them.
QByteArray cutAtNul(const QByteArray &s) {
    const qsizetype nul = s.indexOf('\0');
    return nul < 0 ? s : s.left(nul);
}

QByteArray trimmed(const char *b, const char *e) {
    while (b != e && isBlank(*b))
        ++b;
    while (e != b && isBlank(e[-1]))
        --e;
    return QByteArray(b, e - b);
}

QByteArray trimmed(const QByteArray &s) { return trimmed(s.constData(), s.constData() + s.size()); }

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

struct Line {
    enum Kind { Blank, Section, Key };
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0;   // end of the line's text, before its line end
    qsizetype next = 0;  // first byte after the line end
    Kind kind = Blank;
    QByteArray name; // section or key name, trimmed, cut at NUL
    bool hasValue = false;
    QByteArray value; // trimmed value (key lines with "=")
};

// Splits content into lines (CR LF, LF and CR end a line) and classifies each.
std::vector<Line> parseLines(const QByteArray &content) {
    std::vector<Line> lines;
    const char *data = content.constData();
    const qsizetype size = content.size();
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.begin = pos;
        qsizetype e = pos;
        while (e < size && data[e] != '\r' && data[e] != '\n')
            ++e;
        line.end = e;
        if (e < size)
            line.next = (data[e] == '\r' && e + 1 < size && data[e + 1] == '\n') ? e + 2 : e + 1;
        else
            line.next = e;
        pos = line.next;

        const char *b = data + line.begin;
        const char *end = data + line.end;
        while (b != end && isBlank(*b))
            ++b;
        if (b == end) {
            lines.push_back(std::move(line));
            continue;
        }
        if (*b == '[') {
            // A header runs to the last "]" on its line; without one the line is a key line.
            const char *close = nullptr;
            for (const char *c = end - 1; c > b; --c)
                if (*c == ']') {
                    close = c;
                    break;
                }
            if (close) {
                line.kind = Line::Section;
                line.name = trimmed(cutAtNul(QByteArray(b + 1, close - (b + 1))));
                lines.push_back(std::move(line));
                continue;
            }
        }
        line.kind = Line::Key;
        const char *eq = b;
        while (eq != end && *eq != '=')
            ++eq;
        line.name = trimmed(cutAtNul(QByteArray(b, eq - b)));
        if (eq != end) {
            line.hasValue = true;
            line.value = trimmed(eq + 1, end);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace

ProfileFile::ProfileFile(const QByteArray &path) {
    // Only a regular file is read: a FIFO or a directory of that name reads
    // as a missing file instead of waiting for ever.
    try {
        if (std::optional<QByteArray> content = readFileIfExists(path))
            index(*content);
    } catch (const PlatformError &) {
        // unreadable: read as empty
    }
}

ProfileFile ProfileFile::fromBytes(const QByteArray &content) {
    ProfileFile p;
    p.index(content);
    return p;
}

void ProfileFile::index(const QByteArray &content) {
    Keys *current = nullptr; // null before the first header and in repeated sections
    for (Line &line : parseLines(content)) {
        if (line.kind == Line::Section) {
            const QByteArray name = fold(line.name);
            current = sections_.contains(name) ? nullptr : &sections_[name];
        } else if (line.kind == Line::Key && current) {
            const QByteArray name = fold(line.name);
            if (!current->contains(name))
                current->insert(name, Entry{line.hasValue, std::move(line.value)});
        }
    }
}

bool ProfileFile::hasSection(const QByteArray &section) const {
    return sections_.contains(fold(argumentName(section)));
}

QByteArray ProfileFile::readString(const QByteArray &section, const QByteArray &key, const QByteArray &def,
                                   int bufferSize) const {
    if (bufferSize <= 0)
        return {};
    QByteArray result;
    bool found = false;
    const auto s = sections_.constFind(fold(argumentName(section)));
    if (s != sections_.constEnd()) {
        const auto k = s->constFind(fold(argumentName(key)));
        if (k != s->constEnd() && k->hasValue) {
            result = cutAtNul(k->value);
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

QByteArray applyProfileWrite(const QByteArray &content, const QByteArray &section, const QByteArray &key,
                             const std::optional<QByteArray> &value) {
    const QByteArray sectionName = argumentName(section);
    const QByteArray keyName = argumentName(key);
    const std::optional<QByteArray> newValue =
        value ? std::optional<QByteArray>(trimmedLeft(cutAtNul(*value))) : std::nullopt;
    const QByteArray foldedSection = fold(sectionName);
    const QByteArray foldedKey = fold(keyName);

    const std::vector<Line> lines = parseLines(content);
    size_t header = 0;
    while (header < lines.size() && !(lines[header].kind == Line::Section && fold(lines[header].name) == foldedSection))
        ++header;

    if (header == lines.size()) {
        if (!newValue)
            return content;
        QByteArray out = content;
        if (!out.isEmpty() && out.back() != '\n' && out.back() != '\r')
            out += "\r\n";
        out += '[' + sectionName + "]\r\n" + keyName + '=' + *newValue + "\r\n";
        return out;
    }

    size_t lastKeyLine = header;
    for (size_t i = header + 1; i < lines.size() && lines[i].kind != Line::Section; ++i) {
        const Line &line = lines[i];
        if (line.kind != Line::Key)
            continue;
        if (fold(line.name) == foldedKey) {
            QByteArray out = content;
            if (!newValue)
                return out.remove(line.begin, line.next - line.begin);
            if (line.hasValue && line.value == *newValue)
                return content;
            return out.replace(line.begin, line.end - line.begin, line.name + '=' + *newValue);
        }
        lastKeyLine = i;
    }
    if (!newValue)
        return content;
    const Line &after = lines[lastKeyLine];
    QByteArray out = content;
    QByteArray insert = keyName + '=' + *newValue + "\r\n";
    if (after.next == after.end)
        insert.prepend("\r\n"); // the file's last line had no line end
    return out.insert(after.next, insert);
}

void writePrivateProfileString(const QByteArray &section, const QByteArray &key, const std::optional<QByteArray> &value,
                               const QByteArray &path) {
    const QString native = nativePath(path);
    const auto fail = [&native]() { throw PlatformError(QStringLiteral("Unable to write to %1").arg(native)); };

    QByteArray old;
    const QFileInfo info(native);
    const bool existed = info.exists();
    if (existed) {
        if (!info.isFile())
            fail();
        QFile in(native);
        if (!in.open(QIODevice::ReadOnly))
            fail();
        old = in.readAll();
        if (in.error() != QFileDevice::NoError)
            fail();
    }
    const QByteArray updated = applyProfileWrite(old, section, key, value);
    if (existed ? updated == old : updated.isEmpty())
        return;

    // Unbuffered, so that a short write (a full disk, a file size limit) shows
    // in write() itself: a buffered QSaveFile can flush part of the data at
    // commit and still rename the cut file over the original.
    QSaveFile out(native);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        fail();
    if (out.write(updated) != updated.size() || out.error() != QFileDevice::NoError) {
        out.cancelWriting();
        fail();
    }
    if (!out.commit())
        fail();
}

} // namespace kivo
