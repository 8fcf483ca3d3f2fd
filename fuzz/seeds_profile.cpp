// Writes the seed inputs of fuzz_profile into the directory given as argv[1].
#include "fuzz/ProfileFuzzInput.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using kivo::fuzz::ProfileFuzzInput;

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <directory>\n", argv[0]);
        return 2;
    }
    const QString dir = QFile::decodeName(argv[1]);
    QDir().mkpath(dir);
    const QByteArray control = "; for 16-bit app support\r\n"
                               "[Screensaver.Other]\r\n"
                               "Speed = 3 \r\n"
                               "\r\n"
                               "[Screensaver.KIVO]\r\n"
                               "TwoDaySeason=0\r\n"
                               "Catenary=1\r\n"
                               "Language=Deutsch\r\n"
                               "CustomColors=D0D0FF,E6FFD7\r\n";
    // [Deutsch] stands here twice with the same key; the fuzzer lets a write change at most one
    // line, so the other must stay.
    const QByteArray language = "[Languages]\nCount=2\n1=English\n2=Deutsch\n[Deutsch]\nForm2.Caption=\"Info\"\n"
                                "Form2.Label1.Left=300\n;comment\n[Deutsch]\nForm2.Caption=later\n";
    // CR, LF and CR LF all end lines here. The fuzzer takes a section name up to the last ']', so
    // [s]x] gives s]x, and a key up to the first '=', so =v=w gives an empty one.
    const QByteArray odd = "  [ Sec One ] tail\rk\r=v=w\r\n[nobracket\n[s]x]\nq='a'\x1A";
    // The columns are the remove flag, section, key, value and content. In a removal the value is
    // still the default of the reads. Bytes with a NUL need an explicit length, as a plain literal
    // would end there; such a value is not one line, so the fuzzer stops before the read-back
    // check.
    const ProfileFuzzInput seeds[] = {
        {false, "Screensaver.KIVO", "Fast", "1", control},
        {false, "screensaver.kivo", "LANGUAGE", "  Nederlands", control},
        {true, "Screensaver.KIVO", "CustomColors", "", control},
        {false, "New", "key", "\"quoted\"", control},
        {false, "Deutsch", "Form2.Caption", "Neu", language},
        {true, "Languages", "2", "", language},
        {false, "Sec One", "k", "x", odd},
        {false, "s]x", "q", "'b", odd},
        {false, "App", "key", "string", ""},
        {false, "s", "k", QByteArray("a\0b", 3), QByteArray("[s]\r\nk=a\0b\r\n", 12)},
        {false, "Stadt", "Name", "Z\xFCrich \x80", "[Stadt]\r\nName=K\xF6ln \x9C\x81\r\n[\xC4]\r\nk=\xFF\xFE\r\n"},
        {true, "\xC4", "k", "", "[Stadt]\r\nName=K\xF6ln\r\n[\xC4]\r\nk=\xFF\xFE\r\n"},
    };
    int n = 0;
    for (const ProfileFuzzInput &seed : seeds) {
        // The names follow the order of the rows, seed0 to seed11, so a row added at the end
        // renames none.
        QFile f(dir + QStringLiteral("/seed%1").arg(n++));
        if (!f.open(QIODevice::WriteOnly) || f.write(seed.serialise()) < 0)
            return 1;
    }
    return 0;
}
