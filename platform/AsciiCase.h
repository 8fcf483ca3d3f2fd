#pragma once
// Case of the letters a-z only, as names in the files are compared: other
// bytes, those of Windows-1252 letters included, stay as they are.
#include <QByteArray>

namespace kivo {

inline char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline QByteArray asciiUpper(QByteArray s) {
    for (char &c : s)
        c = asciiUpper(c);
    return s;
}

inline QByteArray asciiLower(QByteArray s) {
    for (char &c : s)
        c = asciiLower(c);
    return s;
}

} // namespace kivo
