// The program's identity on the desktop: its application id, and its own icon
// on every window, as Qt holds them and as the X server shows them.
#include "platform/KivoApplicationGui.h"
#include "resources/Artwork.h"
#include "tests/support/DemoWindows.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/X11Client.h"
#include "tools/artwork/ArtworkDrawing.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <QtEndian>
#include <gtest/gtest.h>

#include <map>
#include <memory>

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

namespace {

// The installed icon file of one size, as it decodes.
QImage installedIcon(int size) { return QImage(QStringLiteral(KIVO_TEST_BINARY_DIR "/artwork/icon-%1.png").arg(size)); }

} // namespace

TEST(Identity, TheIconsPicturesAreThoseOfTheInstalledFiles) {
    // The pictures the program keeps are the decoded files, pixel for pixel
    // and in the same format. Every pixmap of the icon at each of its sizes
    // paints as a pixmap of the decoded file paints, and gives the straight
    // colours that one gives (which the X11 window icon carries).
    const QIcon icon = applicationIcon();
    for (int size : artwork::kIconSizes) {
        SCOPED_TRACE(size);
        const QImage file = installedIcon(size);
        ASSERT_FALSE(file.isNull());
        const QImage kept = applicationIconPicture(size);
        EXPECT_EQ(kept.format(), file.format());
        EXPECT_EQ(kept, file);
        const QImage fromFile = QPixmap::fromImage(file).toImage();
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        EXPECT_EQ(shown.convertToFormat(fromFile.format()), fromFile);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32), fromFile.convertToFormat(QImage::Format_ARGB32));
    }
    // A size in between is made from the next larger picture.
    EXPECT_EQ(icon.pixmap(QSize(40, 40)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
              QPixmap::fromImage(installedIcon(48))
                  .scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                  .toImage()
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    // A disabled or selected icon is the style's picture of the decoded file.
    for (QIcon::Mode mode : {QIcon::Disabled, QIcon::Selected}) {
        QStyleOption opt;
        opt.palette = QApplication::palette();
        const QPixmap expected =
            QApplication::style()->generatedIconPixmap(mode, QPixmap::fromImage(installedIcon(32)), &opt);
        EXPECT_EQ(icon.pixmap(QSize(32, 32), mode).toImage(), expected.toImage()) << mode;
    }
    for (int size : {0, 20, 512})
        EXPECT_TRUE(applicationIconPicture(size).isNull()) << size;
}

TEST(Identity, AWindowMadeWithTheIconOnceCarriesTheProgramsIcon) {
    const QIcon icon = QGuiApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // Alone among the windows: made, with the program's icon, which stays
    // the application's.
    auto first = std::make_unique<QWidget>();
    KivoApplication::createWithIconOnce(first.get());
    ASSERT_TRUE(first->windowHandle());
    EXPECT_TRUE(first->testAttribute(Qt::WA_WState_Created));
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(first->windowIcon().cacheKey(), icon.cacheKey());
    EXPECT_EQ(first->windowHandle()->icon().cacheKey(), icon.cacheKey());
    // Beside a window that is made already: made too, and neither loses the
    // icon.
    auto second = std::make_unique<QWidget>();
    KivoApplication::createWithIconOnce(second.get());
    ASSERT_TRUE(second->windowHandle());
    for (QWidget *w : {first.get(), second.get()}) {
        EXPECT_EQ(w->windowIcon().cacheKey(), icon.cacheKey());
        EXPECT_EQ(w->windowHandle()->icon().cacheKey(), icon.cacheKey());
    }
    // A window with an icon of its own keeps it.
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon own(red);
    second.reset();
    first.reset();
    auto third = std::make_unique<QWidget>();
    third->setWindowIcon(own);
    KivoApplication::createWithIconOnce(third.get());
    ASSERT_TRUE(third->windowHandle());
    EXPECT_EQ(third->windowHandle()->icon().cacheKey(), own.cacheKey());
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), icon.cacheKey());
}

#ifdef KIVO_HAVE_XCB
namespace {

// The pictures in a _NET_WM_ICON value (width, height, pixels...), by size.
std::map<std::pair<quint32, quint32>, QImage> iconPictures(const QByteArray &value) {
    std::map<std::pair<quint32, quint32>, QImage> out;
    const qsizetype words = value.size() / 4;
    auto word = [&](qsizetype i) { return qFromUnaligned<quint32>(value.constData() + 4 * i); };
    for (qsizetype i = 0; i + 2 <= words;) {
        const quint32 w = word(i), h = word(i + 1);
        QImage picture;
        if (i + 2 + qsizetype(w) * qsizetype(h) <= words) {
            picture = QImage(int(w), int(h), QImage::Format_ARGB32);
            for (int y = 0; y < int(h); ++y)
                for (int x = 0; x < int(w); ++x)
                    picture.setPixel(x, y, word(i + 2 + qsizetype(y) * w + x));
        }
        out[{w, h}] = picture;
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
        const auto pictures = iconPictures(x.property(w, "_NET_WM_ICON"));
        for (const quint32 size : {16u, 32u, 48u, 256u})
            EXPECT_TRUE(pictures.count({size, size})) << size;
        // Each picture is the installed file's, as a pixmap of it holds it.
        for (const int size : artwork::kIconSizes) {
            const auto found = pictures.find({quint32(size), quint32(size)});
            if (found == pictures.end())
                continue;
            const QImage expected =
                QPixmap::fromImage(installedIcon(size)).toImage().convertToFormat(QImage::Format_ARGB32);
            EXPECT_EQ(found->second, expected) << size;
        }
    }
    program.terminate();
    if (!program.waitForFinished(10000))
        test::killIfRunning(program);
}
#endif
