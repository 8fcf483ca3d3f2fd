/*
 * Works on captions, memos and lists of byte strings. Both memo forms meet in the list version:
 * the whole-text form only cuts the text into lines and leaves the dropping of empty ones to it.
 * File lookup tries the exact spelling over the whole list before it settles for one that differs
 * in case.
 */
#include "catalogue/TextHelpers.h"

#include "platform/AsciiCase.h"

namespace kivo {

QByteArray HotKeyOf(const QByteArray &caption) {
    const int amp = caption.indexOf('&');
    // "Sa&ve" gives "&v"; "Save&" has nothing after its mark and falls through to "&S".
    if (amp >= 0 && amp < caption.size() - 1)
        return caption.mid(amp, 2);
    if (caption.isEmpty())
        return "  ";
    return "&" + caption.left(1);
}

QByteArray MemoToText(const QList<QByteArray> &lines) {
    QByteArray text;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        text += line;
        text += "\r\n";
    }
    text.replace('\t', ' ');
    return text;
}

QByteArray MemoToText(const QByteArray &text) {
    if (text.isEmpty())
        return {};
    QList<QByteArray> lines;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // The rest after the last line end may be empty: "a\r\n" gives "a" and an empty line, which
    // the list version drops.
    lines.append(text.mid(start));
    return MemoToText(lines);
}

int FindExactItem(const QList<QByteArray> &list, const QByteArray &text) { return int(list.indexOf(text)); }

namespace {

bool equalIgnoringCase(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (asciiUpper(a[i]) != asciiUpper(b[i]))
            return false;
    return true;
}
} // namespace

int FindItemIgnoringCase(const QList<QByteArray> &list, const QByteArray &text) {
    for (int i = 0; i < list.size(); ++i)
        if (equalIgnoringCase(list[i], text))
            return i;
    return -1;
}

int FindFileItem(const QList<QByteArray> &list, const QByteArray &text) {
    const int exact = FindExactItem(list, text);
    return exact >= 0 ? exact : FindItemIgnoringCase(list, text);
}

} // namespace kivo
