// Test entry point: a QApplication for the whole run (windows are tested for
// real on the offscreen platform, or on X11 where a test folder asks for it),
// then GoogleTest.
#include "platform/KivoApplicationGui.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv) {
    // The desktop tests show their windows on an X server of their own
    // (KIVO_TEST_DESKTOP_DISPLAY), where a window manager frames them, so
    // that they cover no window of the other X11 tests.
    if (qEnvironmentVariableIsSet("KIVO_TEST_ON_X11") && !qEnvironmentVariableIsEmpty("KIVO_TEST_DESKTOP_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("DISPLAY", qgetenv("KIVO_TEST_DESKTOP_DISPLAY"));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray dir = "/tmp/kivo-test-runtime-" + QByteArray::number(getuid());
        mkdir(dir.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", dir);
    }
    // The journals of in-place saves go into a state directory of this run,
    // never the user's. Child processes of the tests that run as another
    // user keep theirs in it too.
    QTemporaryDir stateHome;
    ::chmod(QFile::encodeName(stateHome.path()).constData(), 01777);
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateHome.path()));
    // The Windows directory that Kivo_Vovo remembers goes into a configuration
    // directory of this run, never the user's (unless the tests of a folder
    // have made their own before this).
    QTemporaryDir configHome;
    if (!qEnvironmentVariableIsSet("KIVO_TEST_OWN_CONFIG_HOME"))
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    ::testing::InitGoogleTest(&argc, argv);
    kivo::KivoApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
