#pragma once
// Texts in files and in the algorithms are single-byte Windows-1252 bytes.
// These two functions are the only crossing between those bytes and the
// QString that a widget shows or takes. All 256 bytes map both ways.
#include <QByteArray>
#include <QString>

namespace kivo {

QString fromAnsi(const QByteArray &bytes);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray toAnsi(const QString &text);
// Whether Windows-1252 holds every character of the text, so that toAnsi
// keeps it whole.
bool holdsInAnsi(const QString &text);

} // namespace kivo
