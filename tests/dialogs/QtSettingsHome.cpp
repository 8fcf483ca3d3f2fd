// Qt keeps the colour chooser's custom colours in a settings file of its own
// (QtProject.conf in the user's configuration folder). The dialog tests point
// that folder at a temporary one before anything in the process reads it, and
// fill it with colours that the program must never offer: its custom colours
// come only from the values in memory.
#include "tests/dialogs/QtSettingsHome.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace kivo::test {
namespace {

struct ConfigHome {
    std::string dir;
    ConfigHome() {
        char pattern[] = "/tmp/kivo-dialogs-config-XXXXXX";
        if (const char *made = mkdtemp(pattern))
            dir = made;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        setenv("KIVO_TEST_OWN_CONFIG_HOME", "1", 1);
        QByteArray text = "[Qt]\n";
        for (int i = 0; i < 16; ++i)
            text += "customColors\\" + QByteArray::number(i) + "=" + QByteArray::number(qtFileCustomColour(i)) + "\n";
        QFile f(QString::fromStdString(dir) + QStringLiteral("/QtProject.conf"));
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
    }
    ~ConfigHome() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

const ConfigHome gConfigHome;

} // namespace

unsigned qtFileCustomColour(int slot) { return 0xFF000000u | (0x102030u + unsigned(slot) * 0x010101u); }

} // namespace kivo::test
