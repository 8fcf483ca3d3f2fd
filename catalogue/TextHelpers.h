#pragma once
// Small text operations the windows share: hot keys of captions, the text of
// a memo, exact lookup in a list. Texts are Windows-1252 bytes.
#include <QByteArray>
#include <QList>

namespace kivo {

// The hot-key text of a caption: the first "&" and the character after it;
// "&" and the first character when the caption has no "&" or its first "&"
// is its last character; two blanks for an empty caption.
QByteArray HotKeyOf(const QByteArray &caption);

// The lines that are not empty, each followed by CR LF, with every tab turned
// into a blank. Empty when there are no such lines.
QByteArray MemoToText(const QList<QByteArray> &lines);
// The same for a memo's whole text, whose lines end at CR LF, CR or LF.
QByteArray MemoToText(const QByteArray &text);

// The position of the first item equal to text, case counted; -1 when none.
int FindExactItem(const QList<QByteArray> &list, const QByteArray &text);

// The position of the first item equal to text without regard to the case of
// a-z; -1 when none.
int FindItemIgnoringCase(const QList<QByteArray> &list, const QByteArray &text);

// The position of the item equal to text, case counted, and when there is
// none the first one equal without regard to the case of a-z; -1 when none.
// Two wagon files whose names differ only in case (possible on Linux) each
// find their own row this way.
int FindFileItem(const QList<QByteArray> &list, const QByteArray &text);

} // namespace kivo
