/*
 * Turns the bytes of a wagon file into the fields of a WagonInfo. One line walker hands out views
 * of the text, takeLine trims them and sorts them into description and key lines, and a table of
 * rules decides which key lines count; the result gathers in a WagonFileFacts and is then copied
 * over. The scan read adds checks and a fault report to this, the display read adds the
 * description lines instead. Both clear the old fields before they read, so a missing file leaves
 * them empty.
 */
#include "catalogue/WagonFile.h"

#include "platform/AsciiCase.h"

#include "catalogue/Kivo_List.h"
#include "platform/Files.h"
#include "platform/PlatformError.h"

#include <cstring>

namespace kivo {
namespace {

// True when line begins with prefix (given in upper case), letters a-z
// compared without regard to case.
bool startsWithKey(const QByteArray &line, const char *prefix, qsizetype prefixLength) {
    if (line.size() < prefixLength)
        return false;
    for (qsizetype i = 0; i < prefixLength; ++i)
        if (asciiUpper(line[i]) != prefix[i])
            return false;
    return true;
}

bool endsWithBmp(const QByteArray &line) {
    if (line.size() < 4)
        return false;
    const char *t = line.constData() + line.size() - 4;
    return t[0] == '.' && asciiUpper(t[1]) == 'B' && asciiUpper(t[2]) == 'M' && asciiUpper(t[3]) == 'P';
}

enum class Key { Name, Bitmap, Goederen, Locomotief, Passagier, DontShow };

struct KeyRule {
    const char *prefix;
    qsizetype prefixLength;
    // Shortest whole line accepted, which leaves room for a value: 12 for BITMAP= is seven
    // characters of key, one of name and ".BMP", so "BITMAP=.bmp" with 11 is ignored.
    qsizetype minLineLength;
    Key key;
};

constexpr KeyRule kKeyRules[] = {
    {"NAAM=", 5, 6, Key::Name},
    {"BITMAP=", 7, 12, Key::Bitmap},
    {"GOEDEREN=", 9, 10, Key::Goederen},
    {"LOCOMOTIEF=", 11, 12, Key::Locomotief},
    {"PASSAGIER=", 10, 11, Key::Passagier},
    {"DONTSHOW=", 9, 10, Key::DontShow},
};

// The keys begin with different letters, so at most one rule fits a line. A rejected line changes
// nothing, and a value from an earlier line stays.
void applyKeyLine(const QByteArray &line, WagonFileFacts &facts) {
    for (const KeyRule &rule : kKeyRules) {
        if (line.size() < rule.minLineLength || !startsWithKey(line, rule.prefix, rule.prefixLength))
            continue;
        if (rule.key == Key::Bitmap && !endsWithBmp(line))
            continue;
        const QByteArray value = line.mid(rule.prefixLength);
        switch (rule.key) {
        case Key::Name:
            facts.Name = value.left(WagonInfo::kNameMax);
            break;
        case Key::Bitmap:
            facts.Bitmap = value.left(WagonInfo::kBitmapMax);
            // Set anew by each accepted line, so a later short name clears it. "longwagon1.bmp"
            // has 14 characters and is kept as "longwagon1.b" with the flag on.
            facts.PictureNameTooLong = value.size() > WagonInfo::kBitmapMax;
            break;
        case Key::Goederen:
            // Only the single character 1 switches a flag on; "GOEDEREN=0" or "GOEDEREN=01" after
            // it switches it off again.
            facts.Goederen = value == "1";
            break;
        case Key::Locomotief:
            facts.Locomotief = value == "1";
            break;
        case Key::Passagier:
            facts.Passagier = value == "1";
            break;
        case Key::DontShow:
            facts.DontShow = value == "1";
            break;
        }
        return;
    }
}

void clearFacts(WagonInfo &info) {
    info.Name.clear();
    info.Bitmap.clear();
    info.Locomotief = false;
    info.Passagier = false;
    info.Goederen = false;
    info.DontShow = false;
}

// The description and PictureNameTooLong are not copied; callers that need them read facts itself.
void takeFacts(WagonInfo &info, const WagonFileFacts &facts) {
    info.Name = facts.Name;
    info.Bitmap = facts.Bitmap;
    info.Locomotief = facts.Locomotief;
    info.Passagier = facts.Passagier;
    info.Goederen = facts.Goederen;
    info.DontShow = facts.DontShow;
}

void reportFault(const QByteArray &subject, const QByteArray &reason) {
    KivoList &k = kivo();
    k.ErrorReport = k.errmsg(1) + "\r\n" + subject + ": " + reason;
}

} // namespace

namespace {

// Calls take(line) for each line of text, the line a view into text.
template <typename Take> qsizetype forEachLine(const QByteArray &text, Take take) {
    const char *p = text.constData();
    const void *nul = std::memchr(p, '\0', size_t(text.size()));
    const char *end = nul ? static_cast<const char *>(nul) : p + text.size();
    const char *start = p;
    qsizetype count = 0;
    while (p != end) {
        if (*p == '\r' || *p == '\n') {
            // The view shares the bytes of text without copying, so take must copy whatever it
            // keeps beyond the call.
            take(QByteArray::fromRawData(start, p - start));
            ++count;
            // CR LF counts as one line end; the test against end keeps a CR in last place from
            // looking past the text.
            if (*p == '\r' && p + 1 != end && p[1] == '\n')
                ++p;
            start = ++p;
        } else {
            ++p;
        }
    }
    if (start != end) {
        take(QByteArray::fromRawData(start, end - start));
        ++count;
    }
    return count;
}

} // namespace

QList<QByteArray> splitTextLines(const QByteArray &text) {
    QList<QByteArray> lines;
    forEachLine(text, [&lines](const QByteArray &view) { lines.append(QByteArray(view.constData(), view.size())); });
    return lines;
}

QByteArray trimTrailingBlanks(const QByteArray &line) {
    qsizetype n = line.size();
    while (n > 0 && line[n - 1] == ' ')
        --n;
    return n == line.size() ? line : line.left(n);
}

QByteArray replaceTabMarks(const QByteArray &text) {
    // Each "#9" is handled from the left; a replacement never makes a new
    // "#9", so one pass over the text gives the same result as repeating
    // "replace the first one" until none is left. The current text at each
    // step is what has been written so far followed by the unread rest.
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] == '#' && i + 1 < n && text[i + 1] == '9') {
            const bool atEnd = i + 2 == n;
            // "#9#9" shows both cases: the first mark finds out empty and becomes a tab, the
            // second ends the text and is dropped, leaving one tab.
            if (!out.isEmpty() && atEnd) {
                // In the last two characters of a longer text: removed.
            } else {
                out.append('\t');
            }
            ++i;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

namespace {

void takeLine(const QByteArray &raw, WagonFileFacts &facts, bool collectDescription) {
    qsizetype n = raw.size();
    // Trimming comes before the length rules: "NAAM= " shrinks to five characters and is then
    // ignored as too short.
    while (n > 0 && raw[n - 1] == ' ')
        --n;
    if (n == 0)
        return;
    // A view of the trimmed line; every value taken from it is a copy.
    const QByteArray line = QByteArray::fromRawData(raw.constData(), n);
    if (line[0] == '*') {
        // Without collectDescription the line is still used up here and not tried as a key.
        if (collectDescription)
            facts.Description.append(replaceTabMarks(line.mid(1)));
        return;
    }
    applyKeyLine(line, facts);
}

} // namespace

WagonFileFacts parseWagonLines(const QList<QByteArray> &lines, bool collectDescription) {
    WagonFileFacts facts;
    for (const QByteArray &raw : lines)
        takeLine(raw, facts, collectDescription);
    return facts;
}

WagonFileFacts parseWagonText(const QByteArray &text, bool collectDescription, qsizetype *lineCount) {
    WagonFileFacts facts;
    // The count takes in empty and ignored lines too, so 0 means the text had no lines at all.
    const qsizetype n = forEachLine(
        text, [&facts, collectDescription](const QByteArray &raw) { takeLine(raw, facts, collectDescription); });
    if (lineCount)
        *lineCount = n;
    return facts;
}

namespace {

// Fills info from the file's text and reports a faulty file.
bool checkWagonText(WagonInfo &info, const QByteArray &text,
                    const std::function<bool(const QByteArray &)> &pictureExists) {
    qsizetype lines = 0;
    const WagonFileFacts facts = parseWagonText(text, false, &lines);
    takeFacts(info, facts);

    const KivoList &k = kivo();
    // The first fault in this order is the only one reported. While no name is known, the report
    // goes under the file name.
    if (lines == 0 || info.Name.isEmpty()) {
        reportFault(info.FileName, k.errmsg(10));
    } else if (info.Bitmap.isEmpty()) {
        reportFault(info.Name, k.errmsg(2));
    } else if (!pictureExists(info.Bitmap)) {
        reportFault(info.Name, k.errmsg(4) + " " + info.Bitmap + " " + k.errmsg(5));
    } else if (facts.PictureNameTooLong) {
        reportFault(info.Name, k.errmsg(6) + " " + info.Bitmap + " " + k.errmsg(3));
    }
    // A picture fault is reported but does not fail the wagon; only a missing name does.
    return !info.Name.isEmpty();
}

} // namespace

bool ReadWagonFile(WagonInfo &info) {
    const QByteArray dir = kivo().WagonDir();
    // The test refers to dir, which outlives the call. DirectoryFd stays -1, so the file is read
    // by its path.
    return ReadWagonFile(info, {dir, [&dir](const QByteArray &bitmap) { return fileExists(dir + "\\" + bitmap); }});
}

namespace {
// A name of ASCII characters without a separator: its own file-system form,
// naming a file right in its directory.
bool isPlainAsciiName(const QByteArray &name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\\' || c == '/' || c == '\0')
            return false;
    return !name.isEmpty();
}
} // namespace

bool ReadWagonFile(WagonInfo &info, const WagonScan &scan) {
    clearFacts(info);
    const QByteArray path = scan.Directory + "\\" + info.FileName;
    std::optional<QByteArray> text;
    // Other names, such as those with bytes from 0x80 up, go by the full path through
    // readFileIfExists.
    if (scan.DirectoryFd >= 0 && isPlainAsciiName(info.FileName)) {
        if (std::optional<InputFile> file = InputFile::openIn(scan.DirectoryFd, scan.Directory, info.FileName, path))
            text = file->readAll();
    } else {
        text = readFileIfExists(path);
    }
    // A missing file gives no report, while an empty one goes on and is reported.
    if (!text)
        return false;
    return checkWagonText(info, *text, scan.PictureExists);
}

bool ReadWagonDetails(QList<QByteArray> &description, int index, WagonInfo &info) {
    // There is no row to read, so the answer comes from what info holds already.
    if (index < 0)
        return !info.Name.isEmpty() && !info.Bitmap.isEmpty();
    const KivoList &k = kivo();
    description.clear();
    if (std::size_t(index) >= k.WagonTable.size()) {
        // Not a catalogue position: nothing to read.
        clearFacts(info);
        return false;
    }
    info = k.WagonTable[std::size_t(index)].Info;
    // The copy brought in the table's fields; clearing them keeps only what the file says now, and
    // nothing when it is gone.
    clearFacts(info);
    if (const std::optional<QByteArray> text = readFileIfExists(k.WagonDir() + "\\" + info.FileName)) {
        WagonFileFacts facts = parseWagonText(*text, true, nullptr);
        takeFacts(info, facts);
        description = std::move(facts.Description);
    }
    return !info.Name.isEmpty() && !info.Bitmap.isEmpty();
}

} // namespace kivo
