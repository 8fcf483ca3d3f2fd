// Writes the seed corpus of fuzz_train into the directory argv[1].
#include "editor/TrainFile.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    // The writer makes the first two seeds. The third mixes letter case, repeats a key and has
    // trailing blanks, while the fuzzer demands items that do not end in a space. The explicit
    // length carries the last seed past its NUL.
    const QList<QByteArray> seeds = {
        kivo::trainFileText({true, true, false, true, false}, "120", {"Loc 1", "Coach A", "Coach A"},
                            {"A train for the day", "  second line"}),
        kivo::trainFileText({true, false, false, false, true}, "", {"Railcar"}, {}),
        "toleft=1\nToRight=1 \nOKACHTER=01\nOkVoor=yes\nSpeed=007\nSpeed=351\nColour=red\n*\n*  text\n"
        "Coach A   \n   \n",
        QByteArray("Speed=90\rLoc\0Speed=1\r", 22),
    };
    int i = 0;
    for (const QByteArray &seed : seeds) {
        QFile f(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/seed%1.trn").arg(i++));
        // A short write fails too; seeds already written stay.
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
            return 1;
    }
    return 0;
}
