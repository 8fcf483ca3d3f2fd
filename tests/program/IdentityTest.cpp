// The program's identity on the desktop: its application id, and its own icon
// on every window, as Qt holds them and as the X server shows them.
#include "platform/KivoApplicationGui.h"
#include "tests/support/DemoWindows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/X11Client.h"
#include "tools/artwork/ArtworkDrawing.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QtEndian>
#include <gtest/gtest.h>

#include <set>

using namespace kivo;

namespace {

const QString kDesktopEntry =
    QStringLiteral(KIVO_TEST_SOURCE_DIR "/program/install/") + QLatin1String(kApplicationId) + ".desktop";

// The value of a key in the desktop entry's main group.
QString desktopEntryValue(const QString &key) {
    QFile f(kDesktopEntry);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key.toUtf8() + '='))
            return QString::fromUtf8(line.mid(key.size() + 1));
    return {};
}

} // namespace

TEST(Identity, TheDesktopEntryIsTheApplicationsOwn) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), QLatin1String(kApplicationId));
    ASSERT_TRUE(QFile::exists(kDesktopEntry)) << kDesktopEntry.toStdString();
    EXPECT_EQ(desktopEntryValue("Icon"), QLatin1String(kApplicationId));
    // A dock matches a window to its entry by the class of WM_CLASS, which
    // Qt takes from the application name the program sets.
    EXPECT_EQ(desktopEntryValue("StartupWMClass"), QStringLiteral("Kivo_Vovo"));
}

TEST(Identity, EveryWindowCarriesTheProgramsIcon) {
    test::DemoWindows demo;
    ASSERT_NO_FATAL_FAILURE(demo.open());
    const QList<QWidget *> &windows = demo.windows;
    ASSERT_GE(windows.size(), 10);

    const QIcon icon = QGuiApplication::windowIcon();
    QList<QSize> sizes;
    for (int size : artwork::kIconSizes)
        sizes << QSize(size, size);
    EXPECT_EQ(icon.availableSizes(), sizes);
    // The icon is the one drawn at build time, at each of its sizes.
    for (int size : {16, 256}) {
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawn = artwork::drawApplicationIcon(size).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, drawn) << size;
    }
    for (QWidget *w : std::as_const(windows)) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey());
    }
}

#ifdef KIVO_HAVE_XCB
namespace {

// The sizes of the pictures in a _NET_WM_ICON value (width, height, pixels...).
std::set<std::pair<quint32, quint32>> iconSizes(const QByteArray &value) {
    std::set<std::pair<quint32, quint32>> out;
    const qsizetype words = value.size() / 4;
    auto word = [&](qsizetype i) { return qFromUnaligned<quint32>(value.constData() + 4 * i); };
    for (qsizetype i = 0; i + 2 <= words;) {
        const quint32 w = word(i), h = word(i + 1);
        out.insert({w, h});
        i += 2 + qsizetype(w) * qsizetype(h);
    }
    return out;
}

} // namespace

TEST(IdentityX11, TheWindowsShowTheIconAndTheClassOfTheDesktopEntry) {
    const QByteArray display = qgetenv("KIVO_TEST_X11_DISPLAY");
    if (display.isEmpty())
        GTEST_SKIP() << "no X server: KIVO_TEST_X11_DISPLAY is not set";
    test::X11Client x(display);
    ASSERT_TRUE(x.ok());
    QTemporaryDir dir;
    fixtures::InstallationBuilder b(dir.path() + QStringLiteral("/windows"));
    b.writeDemo();

    QProcess program;
    program.setProcessEnvironment(test::environmentOnDisplay(display, b.windowsDir()));
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(KIVO_TEST_BINARY_DIR "/Kivo_Vovo", {"/c"});
    ASSERT_TRUE(program.waitForStarted());
    const QByteArray pid = QByteArray::number(program.processId());

    // The program's mapped windows, found by their process id.
    auto ownWindows = [&] {
        std::vector<xcb_window_t> own;
        for (const xcb_window_t w : x.descendants(x.root())) {
            const QByteArray p = x.property(w, "_NET_WM_PID");
            if (p.size() == 4 && QByteArray::number(qFromUnaligned<quint32>(p.constData())) == pid && x.viewable(w))
                own.push_back(w);
        }
        return own;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ownWindows().empty(); }, 15000));
    const std::vector<xcb_window_t> windows = ownWindows();
    for (const xcb_window_t w : windows) {
        SCOPED_TRACE(x.name(w).toStdString());
        const QByteArray wmClass = x.property(w, "WM_CLASS");
        EXPECT_EQ(wmClass.split('\0').value(1), desktopEntryValue("StartupWMClass").toUtf8());
        const auto sizes = iconSizes(x.property(w, "_NET_WM_ICON"));
        for (const quint32 size : {16u, 32u, 48u, 256u})
            EXPECT_TRUE(sizes.count({size, size})) << size;
    }
    program.terminate();
    if (!program.waitForFinished(10000))
        test::killIfRunning(program);
}
#endif
