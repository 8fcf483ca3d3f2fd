// What the user sees of the strip: the picture background through the
// pictures' pure green, the rail over the bottom row of every picture (also
// one appended after the rail), the window's rail where the strip does not
// reach. With KIVO_PREVIEW_GRAB set to a directory the window is also saved
// there as a PNG in English and in German, for a look by eye.
#include "PreviewFixture.h"

#include "tools/fixtures/LanguageFileText.h"

#include <QApplication>
#include <QDir>

using namespace kivo;
using namespace kivo::test;

namespace {

class StripPixelsTest : public PreviewFixture {
  protected:
    QRgb at(const QImage &shot, QWidget *w, QPoint p) const {
        const QPoint q = w->mapTo(form, p) * shot.devicePixelRatio();
        return shot.pixel(q) | 0xFF000000u;
    }
};

} // namespace

TEST_F(StripPixelsTest, GreenShowsTheBackgroundAndTheRailLiesOverEveryPicture) {
    dir.write("../Kivo_Vovo.lng", fixtures::languageFileText());
    wagon("Engine", {180, 70}, {24});
    wagon("Coach", {160, 50}, {8});
    wagon("Van", {120, 60}, {16});
    zoom(1);
    previewOn();
    editor->load({"Engine", "Coach", "Van"});
    editor->add("Coach"); // appended after the rail was made
    for (const QByteArray language : {"English", "Deutsch"}) {
        SCOPED_TRACE(language.constData());
        k().settings.CurrentLanguage = language;
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }));
        const QImage shot = form->grab().toImage();
        const QString out = qEnvironmentVariable("KIVO_PREVIEW_GRAB");
        if (!out.isEmpty())
            shot.save(QDir(out).filePath("preview-" + QString::fromLatin1(language) + ".png"));
        const QRgb background = qRgb(215, 255, 230), black = qRgb(0, 0, 0);
        for (int position = 1; position <= 4; ++position) {
            SCOPED_TRACE(position);
            WagonImageWidget *p = picture(position);
            // The corner and the side columns are pure green in the file.
            EXPECT_EQ(at(shot, p, {0, 0}), background);
            EXPECT_EQ(at(shot, p, {1, p->height() / 2}), background);
            EXPECT_NE(at(shot, p, {p->width() / 2, p->height() / 2}), background);
            for (int x : {0, p->width() / 2, p->width() - 1})
                EXPECT_EQ(at(shot, p, {x, p->height() - 1}), black) << x;
            EXPECT_NE(at(shot, p, {p->width() / 2, p->height() - 2}), black);
        }
        QWidget *canvas = form->PictScrlBx->canvas();
        EXPECT_EQ(at(shot, canvas, {2, 94}), black);
        EXPECT_EQ(at(shot, canvas, {2, 93}), background);
        EXPECT_EQ(at(shot, canvas, {canvas->width() - 2, 94}), black);
    }
}
