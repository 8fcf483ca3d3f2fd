// Writes the seed corpus of fuzz_wagon into the directory argv[1].
#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <dir>\n", argv[0]);
        return 2;
    }
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    // By the fuzzer's step-by-step rule, ##9#9#99 becomes #, three tabs and 9, while #9#9 leaves
    // one tab, since a mark at the end is dropped. VERYLONGNAME.BMP has 16 characters, more than
    // the 12 that Bitmap may hold.
    const QByteArray seeds[] = {
        "NAAM=Coach 2\r\nBITMAP=coach2.bmp\r\nLOCOMOTIEF=0\r\nPASSAGIER=1\r\nGOEDEREN=0\r\nDONTSHOW=0\r\n"
        "*Length#9 24 m\r\n*#9Type\r\n*Type#9\r\n",
        "naam=Tankwagen\rbitmap=VERYLONGNAME.BMP\rPASSAGIER=1   \r*\r",
        " NAAM=x\nNAAM=\nBITMAP=abc.gif\nBITMAP=a.BmP\nDONTSHOW=01\n[Section]\n",
        QByteArray("NAAM=before\0NAAM=after", 23),
        "*##9#9#99\r\n*#9#9\r\n",
    };
    int i = 0;
    for (const QByteArray &seed : seeds) {
        QFile f(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/seed%1.wgn").arg(i++));
        // The array's size decides how much is written, so a NUL does not cut a seed short.
        if (!f.open(QIODevice::WriteOnly) || f.write(seed) != seed.size())
            return 1;
    }
    return 0;
}
