// The three about boxes and the fixed pictures.
#include "catalogue/Forms.h"
#include "platform/Files.h"
#include "resources/Artwork.h"
#include "resources/PreviewPicture.h"
#include "settings/Kivo_Unit3.h"
#include "settings/Kivo_Unit4.h"
#include "settings/Kivo_Unit6.h"
#include "tests/support/FreshKivo.h"
#include "tools/artwork/ArtworkDrawing.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

// Checks the about boxes and the built-in pictures by driving real widgets and reading pixels. The
// two black boxes share one parameterised fixture that builds, shows and activates a box before
// the test body runs, since their panel colours depend on activation as well as on the mouse. The
// program's own box is tested against a temporary data directory, where the language file and the
// current language must be set before the form is activated, because activation is when it looks
// up its texts. The picture tests compare the loaded resources with the output of the drawing code
// and check the reduction to 256 colours on images made on the spot.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace kivo {
namespace {

// ------------------------------------------------------------ black boxes

struct BlackBoxCase {
    // Becomes the last part of the test's name, as in
    // Boxes/BlackAboutBoxTest.EnterClosesTheBox/Sponsor, so it must be unique and hold only
    // letters, digits and underscores.
    const char *name;
    // A factory rather than a finished box: the case has to be copyable, and a widget may only be
    // built once the application object exists. Each test calls it for a box of its own.
    std::function<std::unique_ptr<BlackAboutBoxWidget>()> make;
    const char *title;
};

// Runs every test once for each case in the instantiation below. What is asserted here has to hold
// for both boxes, so anything peculiar to one of them needs a field in BlackBoxCase or a test of
// its own.
class BlackAboutBoxTest : public ::testing::TestWithParam<BlackBoxCase> {
  protected:
    void SetUp() override {
        box = GetParam().make();
        box->show();
        box->activateWindow();
        // Activation comes from the window system and may arrive later than the call. A test that
        // pressed the panel before then could see a late activation turn the colours back. A
        // failure here is fatal in SetUp, so the test body is skipped.
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    }

    // Both colours are compared, and likewise in the opposite check, so the two are not each
    // other's negation: a panel that changed only its background fails both.
    bool panelIsWhiteOnBlack() const {
        const QPalette pal = box->OKPnl->palette();
        return pal.color(QPalette::Window) == Qt::black && pal.color(QPalette::WindowText) == Qt::white;
    }
    bool panelIsBlackOnWhite() const {
        const QPalette pal = box->OKPnl->palette();
        return pal.color(QPalette::Window) == Qt::white && pal.color(QPalette::WindowText) == Qt::black;
    }

    std::unique_ptr<BlackAboutBoxWidget> box;
};

TEST_P(BlackAboutBoxTest, ShowsABlackBoxTitledByTheCompanyWithABoldOKPanel) {
    EXPECT_EQ(box->windowTitle(), QString::fromLatin1(GetParam().title));
    EXPECT_EQ(box->palette().color(QPalette::Window), Qt::black);
    EXPECT_EQ(box->OKPnl->objectName(), QStringLiteral("OKPnl"));
    EXPECT_EQ(box->OKPnl->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box->OKPnl->font().bold());
    EXPECT_TRUE(panelIsWhiteOnBlack());
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes are what keeps the user from resizing the box.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
}

TEST_P(BlackAboutBoxTest, PressOnOKPanelInvertsAndReleaseOverItCloses) {
    // With no position given, QTest presses at the middle of the panel. Press and release are sent
    // apart so that the inverted state between them can be looked at.
    QTest::mousePress(box->OKPnl, Qt::LeftButton);
    EXPECT_TRUE(panelIsBlackOnWhite());
    EXPECT_TRUE(box->isVisible());
    QTest::mouseRelease(box->OKPnl, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->result(), QDialog::Accepted);
}

TEST_P(BlackAboutBoxTest, ReleaseAwayFromOKPanelRestoresAndKeepsTheBoxOpen) {
    // The panel's pixels run from 0 to width - 1 and from 0 to height - 1. So -1 and width, or
    // height, are the first positions outside, which catches a hit test that is off by one; the
    // last point lies well away.
    const QRect r = box->OKPnl->rect();
    // Points just outside the panel on each side, in the panel's coordinates.
    for (const QPoint off : {QPoint(-1, r.height() / 2), QPoint(r.width(), r.height() / 2), QPoint(r.width() / 2, -1),
                             QPoint(r.width() / 2, r.height()), QPoint(-40, -60)}) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(off.x()).arg(off.y()).toStdString());
        // The same box serves all five points. That works only because a release outside leaves it
        // open with its colours restored, which the end of each pass checks.
        QTest::mousePress(box->OKPnl, Qt::LeftButton);
        ASSERT_TRUE(panelIsBlackOnWhite());
        QTest::mouseRelease(box->OKPnl, Qt::LeftButton, {}, off);
        EXPECT_TRUE(panelIsWhiteOnBlack());
        EXPECT_TRUE(box->isVisible());
    }
}

TEST_P(BlackAboutBoxTest, MouseReleaseOverTheWindowRestoresThePanel) {
    QTest::mousePress(box->OKPnl, Qt::LeftButton);
    ASSERT_TRUE(panelIsBlackOnWhite());
    // A release that reaches the window itself, here over one of its text lines.
    auto *line = box->Panel1->findChild<QLabel *>(QStringLiteral("Label1"));
    ASSERT_NE(line, nullptr);
    // QTest sends the event straight to the label, although the press went to the panel. A plain
    // label ignores mouse events, so Qt passes the release up through its parents to the box.
    QTest::mouseRelease(line, Qt::LeftButton);
    EXPECT_TRUE(panelIsWhiteOnBlack());
    EXPECT_TRUE(box->isVisible());
}

TEST_P(BlackAboutBoxTest, EnterClosesTheBox) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The first key has closed the box, so it is shown and activated again for the second;
        // this also covers a box that is used more than once.
        box->show();
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        QTest::keyClick(box.get(), key);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->result(), QDialog::Accepted);
    }
}

TEST_P(BlackAboutBoxTest, EachActivationRestoresWhiteOnBlack) {
    // No release follows this press, so the panel stays inverted while another window takes the
    // activation. Only the box's return to being the active window can then restore the colours.
    QTest::mousePress(box->OKPnl, Qt::LeftButton);
    ASSERT_TRUE(panelIsBlackOnWhite());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    box->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    EXPECT_TRUE(panelIsWhiteOnBlack());
}

TEST_P(BlackAboutBoxTest, ShowingPlacesTheBoxFromThePrimaryScreensSize) {
    box->hide();
    // The box is moved while hidden, so a right position afterwards can only come from showing it
    // again, not from the show in SetUp.
    box->move(0, 0);
    box->show();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The size passed in includes the window frame, as the corner compared with it does. Using the
    // bare widget size would give another result wherever the platform draws a frame.
    EXPECT_EQ(box->frameGeometry().topLeft(), BlackAboutBoxWidget::Placement(screen, box->frameGeometry().size()));
}

INSTANTIATE_TEST_SUITE_P(Boxes, BlackAboutBoxTest,
                         ::testing::Values(BlackBoxCase{"Sponsor", [] { return std::make_unique<TForm3>(); },
                                                        "Brenmark"},
                                           BlackBoxCase{"Maker", [] { return std::make_unique<TForm4>(); }, "Talvek"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------ placement

struct PlacementCase {
    QSize screen, window;
    QPoint black; // TForm3 and TForm4
    QPoint form6;
};

// The expected numbers fit a free space, screen less window, of which the black boxes take 4/7
// across and 3/7 down and TForm6 takes 5/8 and 4/7. For 800x600 and 291x392 the free space is
// 509x208: 2036/7 gives 290 and 624/7 gives 89, then 2545/8 gives 318 and 832/7 gives 118.
// Multiplying comes before dividing; the other order would lose more than the last fraction.
TEST(AboutBoxPlacement, FollowsTheFractionsOfTheFreeSpaceTruncatingTowardZero) {
    const PlacementCase cases[] = {
        {{1280, 1024}, {350, 318}, {531, 302}, {581, 403}},
        {{800, 600}, {291, 392}, {290, 89}, {318, 118}},
        {{640, 480}, {640, 480}, {0, 0}, {0, 0}},
        // Larger than the screen: -480 / 7 is -68 (not -69), -400 / 7 is -57.
        {{300, 200}, {420, 300}, {-68, -42}, {-75, -57}},
        {{291, 390}, {300, 392}, {-5, 0}, {-5, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("screen %1x%2 window %3x%4")
                         .arg(c.screen.width())
                         .arg(c.screen.height())
                         .arg(c.window.width())
                         .arg(c.window.height())
                         .toStdString());
        EXPECT_EQ(BlackAboutBoxWidget::Placement(c.screen, c.window), c.black);
        EXPECT_EQ(TForm6::Placement(c.screen, c.window), c.form6);
    }
}

// ------------------------------------------------------------ TForm6

class ProgramAboutBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Set before any form is built or language file written, because the test bodies run after
        // SetUp.
        fresh.list.start.DataDir = QFile::encodeName(dir.path());
    }
    void writeLanguageFile(const QByteArray &content) { writeFile(kivo().LanguageFile(), content); }
    // An ASSERT in a helper leaves only the helper. If activation fails the test goes on, and the
    // text checks after it may fail as a consequence.
    void showAndActivate(TForm6 &form) {
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    // Finds a label by its object name. A missing one gives a marker text instead of a null
    // pointer, so the comparison fails with the label's name in the message rather than crashing.
    QString text(TForm6 &form, const char *name) {
        auto *label = form.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
    }

    // Declared before fresh and therefore destroyed after it: the directory is still there while
    // the program state is torn down.
    QTemporaryDir dir;
    test::FreshKivo fresh;
};

TEST_F(ProgramAboutBoxTest, IsABorderlessFixedBoxWithNameVersionAndLocomotive) {
    TForm6 form;
    // The constructor has already entered the form in the shared list of forms, before it is ever
    // shown.
    EXPECT_EQ(forms().Form6, &form);
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form.size(), QSize(291, 392));
    EXPECT_EQ(form.ProductName->text(), QStringLiteral("Kivo_Vovo"));
    EXPECT_TRUE(form.ProductName->font().bold());
    EXPECT_EQ(form.Version->text(), QStringLiteral("Version 1.3.4"));
    // The locomotive is set when the box is first shown, not at start.
    EXPECT_TRUE(form.Image1->pixmap().isNull());
    form.show();
    EXPECT_EQ(form.Image1->pixmap().size(), QSize(40, 24));
    EXPECT_EQ(form.Label1->size(), QSize(241, 57));
    EXPECT_EQ(form.Label8->size(), QSize(253, 65));
    EXPECT_TRUE(form.Label1->wordWrap());
    EXPECT_TRUE(form.Label8->wordWrap());
}

TEST_F(ProgramAboutBoxTest, ActivationLooksUpTheTextsOfTheCurrentLanguage) {
    // The file is written as single bytes: \xE4 and \xC4 must come out as U+00E4 and U+00C4, so
    // reading it as UTF-8 would break Label3. Label5 has no key, Label7 has an empty value, and
    // Label8 lacks its second line, which covers the different fallbacks.
    writeLanguageFile("[Languages]\r\nCount=2\r\n1=English\r\n2=Test\r\n"
                      "[Test]\r\n"
                      "Form2.Caption=Info\r\n"
                      "Form6.Label1.CaptionL1=Eins\r\n"
                      "Form6.Label1.CaptionL2=zwei\r\n"
                      "Form6.Label1.CaptionL3=drei\r\n"
                      "Form6.Label3.Caption=Gem\xE4lde von \xC4nne\r\n"
                      "Form6.Label7.Caption=\r\n"
                      "Form6.Label8.CaptionL1=Dank\r\n"
                      "Form6.Label8.CaptionL3=allen\r\n");
    fresh.list.settings.CurrentLanguage = "Test";
    TForm6 form;
    showAndActivate(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Info Kivo_Vovo"));
    // The three caption lines are joined with one space between them and the label does the
    // wrapping.
    EXPECT_EQ(text(form, "Label1"), QStringLiteral("Eins zwei drei"));
    EXPECT_EQ(text(form, "Label3"), QStringLiteral("Gem\u00e4lde von \u00c4nne"));
    // A missing key gives the English default; an empty value is empty text.
    EXPECT_EQ(text(form, "Label5"), QStringLiteral("Made in C++ with a portable widget library"));
    EXPECT_EQ(text(form, "Label7"), QString());
    // The fallback works line by line: L1 and L3 come from the file, and the missing L2 is filled
    // with its English default in between.
    EXPECT_EQ(text(form, "Label8"), QStringLiteral("Dank who drew wagons, tested the program allen"));
}

TEST_F(ProgramAboutBoxTest, ALanguageChangeShowsAtTheNextActivation) {
    writeLanguageFile("[Test]\r\nForm2.Caption=Info\r\n[Other]\r\nForm2.Caption=Om\r\n");
    fresh.list.settings.CurrentLanguage = "Test";
    TForm6 form;
    showAndActivate(form);
    ASSERT_EQ(form.windowTitle(), QStringLiteral("Info Kivo_Vovo"));
    form.hide();

    // Changed while the form is hidden, with nothing telling the form about it. The new title
    // therefore shows that the texts are looked up anew and not kept from the first activation.
    fresh.list.settings.CurrentLanguage = "Other";
    QWidget other; // the window that was active in between
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    showAndActivate(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Om Kivo_Vovo"));
}

TEST_F(ProgramAboutBoxTest, WithoutLanguageFileEveryTextIsEnglish) {
    // A language is chosen but no file is written, so the lookup must give the defaults even when
    // the current language is not English.
    fresh.list.settings.CurrentLanguage = "Deutsch";
    TForm6 form;
    showAndActivate(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About Kivo_Vovo"));
    EXPECT_EQ(
        text(form, "Label1"),
        QStringLiteral("Interface to make applicable KIVO screensaver in WindowsXP systems with NTFS file system"));
    EXPECT_EQ(text(form, "Label8"),
              QStringLiteral("Many thanks to all the train lovers who drew wagons, tested the program and sent in "
                             "their ideas."));
}

TEST_F(ProgramAboutBoxTest, OKButtonClosesTheBox) {
    TForm6 form;
    showAndActivate(form);
    QTest::mouseClick(form.OKBtn, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(ProgramAboutBoxTest, ShowingPlacesTheBoxFromThePrimaryScreensSize) {
    TForm6 form;
    form.move(0, 0);
    form.show();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form.frameGeometry().topLeft(), TForm6::Placement(screen, form.frameGeometry().size()));
}

TEST(AboutBoxForms, EachBoxRegistersItselfWhileItLives) {
    {
        // The inner block ends the boxes' lives before the last two checks. Their destructors must
        // clear the entries, or the list would keep pointers to destroyed forms.
        TForm3 f3;
        TForm4 f4;
        EXPECT_EQ(forms().Form3, &f3);
        EXPECT_EQ(forms().Form4, &f4);
    }
    EXPECT_EQ(forms().Form3, nullptr);
    EXPECT_EQ(forms().Form4, nullptr);
}

// ------------------------------------------------------------ pictures

QSet<QRgb> coloursOf(const QImage &img) {
    // Gathers the distinct pixel values, alpha included. For an indexed image pixel() gives the
    // colour from the table, not the index, so the same count works for both kinds.
    QSet<QRgb> out;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out.insert(img.pixel(x, y));
    return out;
}

TEST(Artwork, MainWindowPictureIs256ColoursOnPureWhite) {
    const QImage img = mainWindowPicture();
    ASSERT_EQ(img.size(), QSize(318, 323));
    EXPECT_EQ(img.format(), QImage::Format_Indexed8);
    EXPECT_LE(img.colorCount(), 256);
    const QRgb white = qRgb(255, 255, 255);
    // The corners and the strip at the top right that lies under the main
    // window's check boxes are background, so they turn transparent.
    for (const QPoint pt : {QPoint(0, 0), QPoint(317, 0), QPoint(317, 322 - 40), QPoint(0, 200), QPoint(260, 20)})
        EXPECT_EQ(img.pixel(pt), white) << pt.x() << "," << pt.y();
    // This block holds thousands of pixels, so ASSERT stops at the first wrong one instead of
    // reporting them all.
    for (int y = 0; y < 70; ++y)
        for (int x = 210; x < 318; ++x)
            ASSERT_EQ(img.pixel(x, y), white) << x << "," << y;
    // The train itself is drawn, white details included: its middle is not
    // background.
    int drawn = 0;
    for (int y = 120; y < 280; ++y)
        for (int x = 100; x < 220; ++x)
            drawn += img.pixel(x, y) != white;
    // The rectangle is 120 pixels wide and 160 high, so all 19200 must differ from pure white.
    // Whatever looks white in there has to be slightly off white, or it would turn transparent
    // with the background.
    EXPECT_EQ(drawn, 120 * 160);
    EXPECT_GT(coloursOf(img).size(), 64);
}

TEST(Artwork, LogosAndLocomotiveHaveTheirSizesAndTransparentCorners) {
    struct Case {
        const char *name;
        QImage img;
        QSize size;
    };
    const Case cases[] = {
        {"sponsor", sponsorLogo(), {200, 56}},
        {"maker", makerLogo(), {210, 60}},
        {"toolkit", toolkitLogo(), {56, 40}},
        {"locomotive", smallLocomotive(), {40, 24}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.img.size(), c.size);
        EXPECT_TRUE(c.img.hasAlphaChannel());
        EXPECT_EQ(qAlpha(c.img.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(c.img.pixel(c.size.width() - 1, c.size.height() - 1)), 0);
        // Guards against a picture that has the right size and clear corners but is blank or
        // nearly so.
        EXPECT_GT(coloursOf(c.img).size(), 4);
    }
}

// The program carries the pictures that the drawing code makes at build time,
// pixel for pixel, in the same format.
TEST(Artwork, TheResourcesAreThePicturesDrawnAtBuildTime) {
    const struct {
        const char *name;
        QImage loaded, drawn;
    } cases[] = {
        {"main window", mainWindowPicture(), artwork::drawMainWindowPicture()},
        {"sponsor", sponsorLogo(), artwork::drawSponsorLogo()},
        {"maker", makerLogo(), artwork::drawMakerLogo()},
        {"toolkit", toolkitLogo(), artwork::drawToolkitLogo()},
        {"locomotive", smallLocomotive(), artwork::drawSmallLocomotive()},
        {"preview", previewPicture(), artwork::drawPreviewPicture()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Checked before the pixels are read, as is the size, because the loops below use one
        // image's bounds for both. A failure ends the whole test, so the later pictures are not
        // compared in that run.
        ASSERT_FALSE(c.loaded.isNull());
        ASSERT_EQ(c.loaded.size(), c.drawn.size());
        // Only indexed or not indexed is compared; two different true-colour formats count as
        // equal.
        EXPECT_EQ(c.loaded.format() == QImage::Format_Indexed8, c.drawn.format() == QImage::Format_Indexed8);
        // One common format without premultiplied alpha makes the pixel values comparable whatever
        // the two images are stored in.
        const QImage a = c.loaded.convertToFormat(QImage::Format_ARGB32);
        const QImage b = c.drawn.convertToFormat(QImage::Format_ARGB32);
        // Differences are counted so that a changed picture gives one failure with its extent, not
        // one for each pixel.
        int differ = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                differ += a.pixel(x, y) != b.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}

TEST(Artwork, ReductionKeepsFewColoursExactly) {
    QImage img(20, 10, QImage::Format_RGB32);
    // Red depends only on x and green only on y, so the 200 pixels have 200 different colours.
    // That fits in a table of 256, and the reduction has no reason to change any of them.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            img.setPixel(x, y, qRgb(x * 12, y * 25, (x * y) % 256));
    img.setPixel(0, 0, qRgb(255, 255, 255));
    const QImage out = artwork::toIndexed256(img);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(out.pixel(x, y), img.pixel(x, y)) << x << "," << y;
}

TEST(Artwork, ReductionKeepsWhiteAndTurnsNothingElseWhite) {
    // Far more than 256 colours, many of them next to white.
    QImage img(256, 64, QImage::Format_RGB32);
    // The upper half holds just six colours, white and its nearest neighbours, such as
    // 255,254,255. The lower half has 256 x 32 = 8192 different ones, which forces the reduction
    // to merge colours.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            img.setPixel(x, y, y < 32 ? qRgb(255, 255 - (x % 3), 255 - (y % 2)) : qRgb(x, y * 4, 255 - x));
    for (int x = 0; x < 256; x += 5)
        img.setPixel(x, 10, qRgb(255, 255, 255));
    const QImage out = artwork::toIndexed256(img);
    ASSERT_EQ(out.format(), QImage::Format_Indexed8);
    EXPECT_LE(out.colorCount(), 256);
    int maxError = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x) {
            const bool white = img.pixel(x, y) == qRgb(255, 255, 255);
            // Compared in both directions: a white pixel must stay exactly white, and a near-white
            // one must not be rounded to it, since pure white stands for the background.
            ASSERT_EQ(out.pixel(x, y) == qRgb(255, 255, 255), white) << x << "," << y;
            const QRgb a = img.pixel(x, y), b = out.pixel(x, y);
            // Keeps the largest error of any single channel, so one badly matched pixel is enough
            // to go over the limit; an average would hide it.
            maxError = std::max({maxError, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                 std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(maxError, 24);
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

// ------------------------------------------------------------ keys

TEST(AboutBoxKeys, EnterAndKeypadEnterPressOkAndEscapeClosesEveryBox) {
    // Declared ahead of the forms, so it exists before they are built and outlives them.
    test::FreshKivo fresh;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QDialog::DialogCode result;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier, QDialog::Accepted},
                {Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted},
                {Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected}};
    TForm3 sponsor;
    TForm4 maker;
    TForm6 program;
    for (QDialog *box : std::initializer_list<QDialog *>{&sponsor, &maker, &program}) {
        for (const auto &k : keys) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + QKeySequence(k.key).toString().toStdString());
            // Neither Accepted (1) nor Rejected (0), so the result left by the previous key cannot
            // pass for that of this one.
            box->setResult(-1);
            box->show();
            box->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));
            // As the window system delivers a key: to the window, which
            // hands it to the control with the focus.
            QTest::keyClick(box->windowHandle(), k.key, k.mods);
            // A key sent to the window goes through the window system's event handling, so the
            // closing is waited for, up to two seconds, rather than expected at once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 2000));
            EXPECT_EQ(box->result(), k.result);
        }
    }
}

} // namespace
} // namespace kivo

namespace kivo {
namespace {

TEST(ProgramAboutBoxTexts, EveryTextComesFromItsOwnKey) {
    test::FreshKivo fresh;
    QTemporaryDir dir;
    fresh.list.start.DataDir = QFile::encodeName(dir.path());
    QByteArray lng = "[Languages]\r\nCount=1\r\n1=Keys\r\n[Keys]\r\n";
    const char *const keys[] = {"Form2.Caption",          "Form6.Label1.CaptionL1", "Form6.Label1.CaptionL2",
                                "Form6.Label1.CaptionL3", "Form6.Label3.Caption",   "Form6.Label5.Caption",
                                "Form6.Label7.Caption",   "Form6.Label8.CaptionL1", "Form6.Label8.CaptionL2",
                                "Form6.Label8.CaptionL3"};
    // Each key's value is its own name in angle brackets, as in
    // Form6.Label3.Caption=<Form6.Label3.Caption>. A label that reads the wrong key then shows
    // which one it took, and a default text cannot be mistaken for a value from the file.
    for (const char *k : keys)
        lng += QByteArray(k) + "=<" + k + ">\r\n";
    writeFile(kivo().LanguageFile(), lng);
    fresh.list.settings.CurrentLanguage = "Keys";
    TForm6 form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // Only the first word of the title comes from the file; the program's name is appended and is
    // not translated.
    EXPECT_EQ(form.windowTitle(), "<Form2.Caption> Kivo_Vovo");
    EXPECT_EQ(form.Label1->text(), "<Form6.Label1.CaptionL1> <Form6.Label1.CaptionL2> <Form6.Label1.CaptionL3>");
    EXPECT_EQ(form.Label3->text(), "<Form6.Label3.Caption>");
    EXPECT_EQ(form.Label5->text(), "<Form6.Label5.Caption>");
    EXPECT_EQ(form.Label7->text(), "<Form6.Label7.Caption>");
    EXPECT_EQ(form.Label8->text(), "<Form6.Label8.CaptionL1> <Form6.Label8.CaptionL2> <Form6.Label8.CaptionL3>");
}

} // namespace
} // namespace kivo
