/*
 * Converts text between Windows-1252 bytes and UTF-16 units one for one, so the output is as long
 * as the input in both directions. Both per-character helpers use the same table, and the string
 * functions loop over them.
 */
#include "platform/Ansi.h"

#include <array>

namespace kivo {
namespace {

// 0x80..0x9F of Windows-1252. The five bytes that the code page leaves
// undefined map to the C1 control of the same value, so they survive a
// round trip.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t toUnicode(unsigned char b) {
    if (b >= 0x80 && b < 0xA0)
        return kHigh[b - 0x80];
    return b;
}

char fromUnicode(char16_t c) {
    // U+0080 to U+009F must go through the table: U+20AC sits at index 0 and gives 0x80, while
    // U+0080 has no entry and gives '?'.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (std::size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == c)
            return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

QString fromAnsi(const QByteArray &bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

bool holdsInAnsi(const QString &text) {
    // A '?' result means failure unless the character itself is a question mark.
    for (const QChar c : text)
        if (fromUnicode(c.unicode()) == '?' && c != QLatin1Char('?'))
            return false;
    return true;
}

QByteArray toAnsi(const QString &text) {
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = fromUnicode(text[i].unicode());
    return out;
}

} // namespace kivo
