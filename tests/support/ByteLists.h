#pragma once
// A list of byte texts written as a brace list of literals, for tables of
// test cases: L({"Loc", "Coach"}).
#include <QByteArray>
#include <QList>

#include <initializer_list>

namespace kivo::test {

inline QList<QByteArray> L(std::initializer_list<const char *> items) {
    QList<QByteArray> out;
    for (const char *s : items)
        out.append(s);
    return out;
}

} // namespace kivo::test
