// Fuzzes the profile-file parser and the pure write. Checks, for every input:
// reads never exceed their buffer; a write of a one-line value reads back as
// the reader sees that value, a second identical write changes nothing, and
// apart from the one line written (or the new section's two lines) every line
// of the file stays, and a section the reader sees gets no second header; a
// removal takes away exactly one line or nothing. The same content as a
// UTF-16LE file reads the same, and the same write into it gives the same
// text in UTF-16LE.
#include "fuzz/ProfileFuzzInput.h"
#include "platform/Ansi.h"
#include "platform/ProfileFile.h"

#include <cstdlib>
#include <vector>

using namespace kivo;

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || (c >= 0x0A && c <= 0x0D) || c == 0x1A; }

QByteArray trimBlanks(QByteArray s) {
    while (!s.isEmpty() && isBlank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

QByteArray readerView(const QByteArray &written) {
    QByteArray s = trimBlanks(written);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.mid(1, s.size() - 2);
    return s;
}

bool isOneLine(const QByteArray &s) { return !s.contains('\r') && !s.contains('\n') && !s.contains('\0'); }

// Line texts without their line ends (CR LF, LF, CR).
std::vector<QByteArray> lines(const QByteArray &content) {
    std::vector<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content[i] != '\r' && content[i] != '\n')
            continue;
        out.push_back(content.mid(start, i - start));
        if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < content.size())
        out.push_back(content.mid(start));
    return out;
}

// Lines of before and after that are not in their common prefix or suffix.
std::pair<size_t, size_t> changedLines(const std::vector<QByteArray> &before, const std::vector<QByteArray> &after) {
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return {before.size() - prefix - suffix, after.size() - prefix - suffix};
}

// A UTF-16LE file of the text: its mark, then the text's characters.
QByteArray utf16Of(const QByteArray &text) {
    const QString wide = fromAnsi(text);
    return "\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const fuzz::ProfileFuzzInput in = fuzz::ProfileFuzzInput::parse(data, size);
    const ProfileFile file = ProfileFile::fromBytes(in.content);
    QByteArray wide = utf16Of(in.content);
    const ProfileFile wideFile = ProfileFile::fromFileBytes(wide);

    // Read every name the content offers, in the sections it offers.
    const int bufferSize = int(size % 300);
    QByteArray section;
    for (const QByteArray &line : lines(in.content)) {
        const QByteArray t = trimBlanks(line);
        if (t.startsWith('[') && t.lastIndexOf(']') > 0)
            section = t.mid(1, t.lastIndexOf(']') - 1);
        const QByteArray key = line.left(line.indexOf('='));
        check(file.readString(section, key, in.value, bufferSize).size() <= std::max(0, bufferSize - 1));
        check(file.readString(section, key, in.value).size() <= 2047);
        check(wideFile.readString(section, key, in.value, bufferSize) ==
              file.readString(section, key, in.value, bufferSize));
    }

    const std::optional<QByteArray> value = in.remove ? std::nullopt : std::optional<QByteArray>(in.value);
    const QByteArray after = applyProfileWrite(in.content, in.section, in.key, value);
    QByteArray wideText = utf16ProfileText(wide);
    check(wideText == in.content);
    check(applyProfileWriteUtf16(wide, wideText, in.section, in.key, value) == (after != in.content));
    check(wideText == after && wide == utf16Of(after));

    const std::vector<QByteArray> before = lines(in.content);
    const std::vector<QByteArray> afterLines = lines(after);

    const bool plainNames =
        isOneLine(in.section) && isOneLine(in.key) && !in.key.contains('=') && !trimBlanks(in.key).startsWith('[');
    if (!plainNames)
        return 0;
    const auto [removed, added] = changedLines(before, afterLines);
    if (in.remove) {
        check(after == in.content || (removed == 1 && added == 0));
        check(applyProfileWrite(after, in.section, in.key, std::nullopt).size() <= after.size());
        return 0;
    }
    if (!isOneLine(in.value))
        return 0;
    check(removed <= 1 && added <= 2);
    // A section the reader sees is written into, never added a second time.
    if (file.hasSection(in.section))
        check(removed <= 1 && added <= 1);
    check(ProfileFile::fromBytes(after).readString(in.section, in.key, "", int(after.size()) + 2) ==
          readerView(in.value));
    check(applyProfileWrite(after, in.section, in.key, in.value) == after);
    return 0;
}
