// Preview mode: the argument that names the host window, the small window of
// its own, the picture, and (with an X server) the window inside a real host
// window of another client.
#include "program/Kivo_Unit9.h"
#include "resources/PreviewPicture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/X11Client.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

using namespace kivo;

namespace {

// The expected ground colour, used both for the form grabbed in this process and for the pixels
// read back from the X server.
const QColor kDesktop(58, 110, 165);

// The handle is a plain decimal number from 1 to 4294967295, the largest 32-bit value, and -1
// stands for no host. Signs, a hexadecimal prefix and trailing letters make the whole argument
// invalid: "12ab" gives -1, not 12. Arguments after the second are ignored.
TEST(Preview, Argument2NamesTheHostWindow) {
    struct Case {
        QList<QByteArray> args;
        std::int64_t handle;
    };
    const Case cases[] = {
        {{"/p", "1234"}, 1234}, {{"/p", "4294967295"}, 4294967295LL},
        {{"/p"}, -1},           {{"/P:1234"}, -1}, // the handle must be a second argument
        {{"/p", "abc"}, -1},    {{"/p", "12ab"}, -1},
        {{"/p", ""}, -1},       {{"/p", "-1"}, -1},
        {{"/p", "0"}, -1},      {{"/p", "4294967296"}, -1},
        {{"/p", "0x1234"}, -1}, {{"/p", "77", "extra"}, 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(previewHandle(c.args), c.handle) << c.args.join(' ').constData();
}

TEST(Preview, WithoutAHostItIsASmallWindowOfItsOwn) {
    // Each of these lists yields no usable handle, so the form must stay a window of its own and
    // keep taking input.
    const QList<QByteArray> argLists[] = {{"/p"}, {"/P:1234"}, {"/p", "abc"}, {"/p", "-1"}};
    for (const auto &args : argLists) {
        SCOPED_TRACE(args.join(' ').constData());
        TForm9 form(args);
        EXPECT_EQ(form.windowTitle(), "Form9");
        EXPECT_FALSE(form.Embedded);
        EXPECT_EQ(form.PreviewHandle, -1);
        EXPECT_TRUE(form.isEnabled());
        // A tool window: no taskbar entry.
        EXPECT_EQ(form.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        EXPECT_EQ(form.size(), QSize(152, 112));
        EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 152, 112));
        form.close();
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(Preview, InsideItsHostItIsAFramelessDisabledChildOfTheHostsSize) {
    TForm9 form({"/p"});
    // Moving the form away first makes the check of the position meaningful: becomeChildWindow has
    // to bring it back to (0, 0). It is called directly here, so no host and no X server are
    // needed.
    form.move(30, 40);
    form.becomeChildWindow();
    EXPECT_TRUE(form.Embedded);
    EXPECT_FALSE(form.isEnabled()); // it takes no input inside the host
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.geometry(), QRect(0, 0, 152, 112));
    EXPECT_EQ(form.Image1->geometry(), QRect(0, 0, 152, 112));
}

TEST(Preview, ThePictureIsASixteenColourTrainOnATransparentGround) {
    const QImage p = previewPicture();
    // The loops below read all 66 by 66 pixels, so a wrong size must end the test here.
    ASSERT_EQ(p.size(), QSize(66, 66));
    EXPECT_EQ(p.format(), QImage::Format_Indexed8);
    EXPECT_EQ(p.colorCount(), 16);
    QSet<int> used;
    int transparent = 0;
    for (int y = 0; y < 66; ++y) {
        for (int x = 0; x < 66; ++x) {
            used.insert(p.pixelIndex(x, y));
            transparent += qAlpha(p.pixel(x, y)) == 0;
        }
    }
    EXPECT_EQ(qAlpha(p.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(p.pixel(65, 0)), 0);
    EXPECT_EQ(qAlpha(p.pixel(33, 33)), 255);
    // Of the 4356 pixels, between 436 and 2177 must be transparent. That rules out a picture whose
    // transparency was lost as well as one that is mostly empty.
    EXPECT_GT(transparent, 66 * 66 / 10);
    EXPECT_LT(transparent, 66 * 66 / 2);
    EXPECT_GE(used.size(), 8);
}

// The window shows the desktop colour with the picture centred at its
// natural size, the same whether enabled or not.
TEST(Preview, ThePictureStandsCentredOnTheDesktopColour) {
    TForm9 form({"/p"});
    const QImage picture = previewPicture();
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        // The form is disabled inside a host, and Qt styles may draw disabled pictures greyed; the
        // second pass makes sure that the colours stay the same.
        form.setEnabled(enabled);
        const QImage shot = form.grab().toImage();
        ASSERT_EQ(shot.size(), QSize(152, 112));
        // This gives left = 43 and top = 23, so the form's pixel (43, 23) corresponds to (0, 0) in
        // the picture.
        const int left = (152 - 66) / 2, top = (112 - 66) / 2;
        int wrong = 0;
        for (int y = 0; y < 112; ++y) {
            for (int x = 0; x < 152; ++x) {
                QColor expected = kDesktop;
                const QPoint at(x - left, y - top);
                // The bounds are checked first because pixel() is only valid inside the picture.
                // Transparent pixels keep the desktop colour as the expected one.
                if (picture.rect().contains(at) && qAlpha(picture.pixel(at)) != 0)
                    expected = QColor(picture.pixel(at));
                // Differences are counted and checked once, since a check per pixel could report
                // up to 17024 failures for a single fault.
                wrong += shot.pixelColor(x, y).rgb() != expected.rgb();
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

#ifdef KIVO_HAVE_XCB

// The test acts as the host through an X connection of its own, while the preview runs as a
// separate process, so the embedding crosses a real client boundary.
class PreviewEmbed : public ::testing::Test {
  protected:
    void SetUp() override {
        display = qgetenv("KIVO_TEST_X11_DISPLAY");
        if (display.isEmpty())
            GTEST_SKIP() << "no X server: KIVO_TEST_X11_DISPLAY is not set";
        host = std::make_unique<test::X11Client>(display);
        ASSERT_TRUE(host->ok()) << "cannot connect to " << display.constData();
    }
    // Runs after a failed ASSERT too, so a preview that did not end by itself is not left on the
    // display.
    void TearDown() override { test::killIfRunning(preview); }

    void startPreview(const QString &handle) {
        preview.setProcessEnvironment(test::environmentOnDisplay(display, windows.path()));
        preview.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        preview.start(KIVO_TEST_BINARY_DIR "/Kivo_Vovo", {"/p", handle});
        ASSERT_TRUE(preview.waitForStarted());
    }
    bool ended(int ms = 10000) {
        return QTest::qWaitFor([&] { return preview.state() == QProcess::NotRunning; }, ms);
    }

    QByteArray display;
    std::unique_ptr<test::X11Client> host;
    QTemporaryDir windows;
    QProcess preview;
};

TEST_F(PreviewEmbed, ShowsThePictureInsideTheHostAndEndsWithIt) {
    const xcb_window_t hostWindow = host->createWindow(400, 300);
    startPreview(QString::number(hostWindow));

    xcb_window_t child = 0;
    // The condition also stores the window found, so child is ready for use when the wait
    // succeeds; zero means that none is viewable yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (child = host->viewableChild(hostWindow)) != 0; }, 10000))
        << "no window appeared inside the host";
    EXPECT_EQ(host->geometry(child), QRect(0, 0, 152, 112));
    // The desktop colour around the train, the train in the middle; the
    // background may be painted before the picture is.
    const QImage picture = previewPicture();
    (void)QTest::qWaitFor([&] { return host->pixel(child, 43 + 33, 23 + 33) == picture.pixel(33, 33); }, 5000);
    EXPECT_EQ(host->pixel(child, 2, 2), kDesktop.rgb());
    EXPECT_EQ(host->pixel(child, 43 + 33, 23 + 33), picture.pixel(33, 33));
    // The preview must still be running here, so that its end further down can be put down to the
    // host's destruction.
    EXPECT_EQ(preview.state(), QProcess::Running);

    host->destroy(hostWindow);
    ASSERT_TRUE(ended()) << "the preview outlived its host";
    EXPECT_EQ(preview.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(preview.exitCode(), 0);
}

// The number is a well-formed handle, so the preview does not fall back to a window of its own. It
// has to notice that the host no longer exists and end normally.
TEST_F(PreviewEmbed, AHostThatIsGoneEndsThePreviewAtOnce) {
    const xcb_window_t gone = host->createWindow(100, 100);
    host->destroy(gone);
    startPreview(QString::number(gone));
    ASSERT_TRUE(ended());
    EXPECT_EQ(preview.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(preview.exitCode(), 0);
}

#endif

} // namespace
