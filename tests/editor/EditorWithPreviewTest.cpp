// The editor with its preview window on: the strip follows loading and every
// edit, and loading a train reads each of its pictures once, for the marks
// and the strip together.
#include "EditorFixture.h"

#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "catalogue/WagonPicture.h"
#include "preview/Kivo_Unit10.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QMenu>

using namespace kivo;
using namespace kivo::test;

namespace {

// The editor and its preview window work on the same train here. SetUp switches the preview on
// before open() and lays out Tide with four wagons but only three different pictures, as Coach
// Beta comes twice. The tests change something in the editor or the preview and then read the
// pictures' places back through strip(). At zoom 1 each picture is 40 wide, so they stand at 0,
// 40, 80 and 120.
class EditorWithPreview : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        fresh.list.settings.CompositionPreviewOn = true;
        fresh.list.settings.PreviewZoom = 1;
        wagon("loco1", "Loco Alpha", 8);
        wagon("coach1", "Coach Beta", 24);
        wagon("coach2", "Coach Gamma", 32);
        train("Trains", "Tide",
              lines({"OKVoor=1", "ToLeft=1", "Loco Alpha", "Coach Beta", "Coach Gamma", "Coach Beta"}));
    }

    // The names of the strip's visible pictures from left to right, with
    // their x positions.
    QList<QPair<QString, int>> strip() const {
        QList<QPair<QString, int>> out;
        auto *panel = forms().Form10->findChild<QFrame *>(QStringLiteral("PictPanel2"));
        if (!panel)
            return out;
        // Hidden pictures are skipped, so one kept from a longer train does not count. Visibility
        // is asked relative to the panel, which works even while the window itself is not shown.
        for (auto *p : panel->findChildren<WagonImageWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (p->objectName().startsWith(QLatin1String("WagonPict")) && p->isVisibleTo(panel))
                out.append({p->objectName(), p->x()});
        // findChildren does not return the widgets by position, so they are sorted by x to get the
        // order the user sees.
        std::sort(out.begin(), out.end(), [](const auto &a, const auto &b) { return a.second < b.second; });
        return out;
    }
};

TEST_F(EditorWithPreview, TheStripFollowsLoadingAndEditsAndEachPictureIsReadOnce) {
    open();
    ASSERT_TRUE(forms().Form10->isVisible());
    // The counter keeps running, so only the difference made by loading the train is compared.
    const std::int64_t before = pictureFilesOpened();
    loadTrain("Tide");
    // Three distinct pictures, each read once for the marks, the strip and
    // the picture area together.
    EXPECT_EQ(pictureFilesOpened() - before, 3);
    using Strip = QList<QPair<QString, int>>;
    EXPECT_EQ(strip(), (Strip{{"WagonPict1", 0}, {"WagonPict2", 40}, {"WagonPict3", 80}, {"WagonPict4", 120}}));

    // Row 1 is the first Coach Beta. When it is removed the rest close up and are numbered anew,
    // so the names run from 1 to 3 without a gap at 40.
    clickRow(ed->ListBox2, 1);
    click(ed->RemSpdBtn);
    EXPECT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Gamma", "Coach Beta"}));
    EXPECT_EQ(strip(), (Strip{{"WagonPict1", 0}, {"WagonPict2", 40}, {"WagonPict3", 80}}));
    add("Coach Gamma");
    EXPECT_EQ(strip().size(), 4);
    // The fourth picture starts after three others: 3 * 40 = 120.
    EXPECT_EQ(strip().last(), (QPair<QString, int>{"WagonPict4", 120}));
}

// Undo restores the properties from the file, and afterwards the preview must still be tied to the
// loaded train; otherwise its zoom buttons would leave the strip as it was.
TEST_F(EditorWithPreview, AfterUndoOfAPropertyChangeTheZoomButtonsStillZoomTheStrip) {
    open();
    loadTrain("Tide");
    using Strip = QList<QPair<QString, int>>;
    ASSERT_EQ(strip(), (Strip{{"WagonPict1", 0}, {"WagonPict2", 40}, {"WagonPict3", 80}, {"WagonPict4", 120}}));
    QTest::mouseClick(ed->ToLeftChkBx, Qt::LeftButton);
    click(ed->UndoBtn);
    EXPECT_TRUE(ed->ToLeftChkBx->isChecked()); // the file's value is back
    struct Case {
        const char *button;
        int step; // a picture's width at that level
    } cases[] = {{"BackGrndRdBtn", 10}, {"MiddleRdBtn", 20}, {"ForeGrndRdBtn", 40}};
    // The strip starts at a step of 40, so the first button already has to change it to 10. The
    // last one leads back to 40, which shows zooming in as well as out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        auto *b = forms().Form10->findChild<QAbstractButton *>(QLatin1String(c.button));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(
            strip(),
            (Strip{{"WagonPict1", 0}, {"WagonPict2", c.step}, {"WagonPict3", 2 * c.step}, {"WagonPict4", 3 * c.step}}));
    }
}

// A click on the view while it is empty must not leave the menu's entries disabled for the train
// loaded afterwards.
TEST_F(EditorWithPreview, ThePicturesMenuOffersCopyOnceATrainIsLoadedAfterAClickOnTheEmptyView) {
    open();
    TForm10 *preview = forms().Form10;
    // SetUp puts no train into Special, so choosing it empties the preview.
    chooseDir("Special");
    QWidget *canvas = preview->PictScrlBx->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(5, 5));
    chooseDir("Trains");
    loadTrain("Tide");
    auto *picture = preview->findChild<WagonImageWidget *>(QStringLiteral("WagonPict2"));
    ASSERT_NE(picture, nullptr);
    const QPoint at(picture->width() / 2, picture->height() / 2);
    // QTest's mouse press does not create a context menu event, so it is sent separately, between
    // press and release.
    QTest::mousePress(picture, Qt::RightButton, {}, at);
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
    QApplication::sendEvent(picture, &e);
    QTest::mouseRelease(picture, Qt::RightButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->PictPopupMnu->isVisible(); }));
    EXPECT_TRUE(preview->Copy1->isEnabled());
    EXPECT_TRUE(preview->Remove1->isEnabled());
    // The right click also selects the wagon in the editor's list, so the menu acts on the picture
    // under the pointer.
    EXPECT_EQ(composition().value(ed->ListBox2->currentRow()), "Coach Beta");
    preview->PictPopupMnu->hide();
}

} // namespace
