// The preview strip in the preview window, driven through a fake editor as
// the train editor drives it: build, zoom, append, remove, swap, clear.
#include "PreviewFixture.h"

#include "catalogue/ListHelpersGui.h"
#include "catalogue/TextHelpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <QScrollBar>
#include <functional>

using namespace kivo;
using namespace kivo::test;

namespace {

// Each test creates its vehicles, sets the zoom level, switches the preview on and then loads a
// train, because the load builds the strip from what is set by then. Edits go through the editor's
// own buttons and list, and expectStripFollows compares the widgets in the panel with the editor's
// composition after a step. The panel is looked up afresh each time, since a build replaces it.
class StripTest : public PreviewFixture {
  protected:
    // Every picture of the strip in position order, standing side by side
    // from 0 on the baseline, named after its position and showing the item
    // of that position; the strip as wide as they are together.
    void expectStripFollows(const QList<QByteArray> &items) {
        QFrame *panel = stripPanel();
        // A failed ASSERT leaves only this helper, not the test that called it, so the calling
        // test runs on after the failure.
        ASSERT_NE(panel, nullptr);
        int x = 0;
        for (int i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            WagonImageWidget *p = picture(i + 1);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->x(), x);
            EXPECT_EQ(p->y() + p->height(), 95);
            // A picture that is not shown keeps its position and name but must measure 0 x 0. It
            // still has to pass the baseline check above, which puts its top at 95.
            if (p->shown())
                EXPECT_EQ(itemOf(p), fromAnsi(items[i]));
            else
                EXPECT_EQ(p->size(), QSize(0, 0));
            x += p->width();
        }
        // No picture may carry a name past the end of the list. The count of children below also
        // finds a leftover under some other name.
        EXPECT_EQ(picture(int(items.size()) + 1), nullptr);
        EXPECT_EQ(form->strip.StripWidth, x);
        EXPECT_EQ(panel->width(), x);
        EXPECT_EQ(panel->findChildren<WagonImageWidget *>().size(), items.size());
        // The rail lies over the bottom row of every picture.
        QFrame *rail = panel->findChild<QFrame *>("RailPnl");
        ASSERT_NE(rail, nullptr);
        EXPECT_EQ(rail->geometry(), QRect(0, 94, x, 1));
        // Qt paints sibling widgets in child order, the last one on top. A picture appended after
        // the rail would cover it unless the rail is moved to the end again.
        EXPECT_EQ(panel->children().last(), rail);
    }
    // Adds the widths of the loaded pictures before zooming, as a check on StripNaturalWidth that
    // does not use the strip's own running total.
    int sumOfNaturalWidths() const {
        std::int64_t sum = 0;
        for (const StripPicture &p : form->strip.pictures)
            sum += p.image->shown() ? p.image->pictureWidth() : 0;
        return int(sum);
    }
};

} // namespace

TEST_F(StripTest, BuildNamesEveryPictureAndExchangesThePanelsInOneStep) {
    wagon("Loco", {300, 90});
    wagon("Coach", {200, 60}, {8});
    wagon("Wagon & Co", {101, 51}, {16});
    zoom(1);
    previewOn();
    // Kept only to compare addresses after the build; the old panel must not be used through this
    // pointer once load has run.
    QFrame *before = stripPanel();
    editor->load({"Loco", "Coach", "Wagon & Co", "Coach"});
    EXPECT_TRUE(k().PreviewBuilt);
    expectStripFollows(editor->composition());
    EXPECT_NE(stripPanel(), before);
    // After the exchange no panel may remain under the second name, and exactly one may hold the
    // regular name, or look-ups by name could find the wrong one.
    EXPECT_EQ(form->findChild<QFrame *>("PictPanel2_alt"), nullptr);
    EXPECT_EQ(form->findChildren<QFrame *>("PictPanel2").size(), 1);
    EXPECT_TRUE(stripPanel()->isVisible());
    EXPECT_EQ(picture(2)->toolTip(), "Coach\nPicture file: Coach.bmp, 200 x 60 x 8 bpp");
    // The vehicle was made with depth 16, yet the tool tip gives 15 bpp. The ampersand must appear
    // as it is, not be taken as a shortcut mark.
    EXPECT_EQ(picture(3)->toolTip(), "Wagon & Co\nPicture file: Wagon & Co.bmp, 101 x 51 x 15 bpp");
    EXPECT_EQ(stripPanel()->palette().color(QPalette::Window), QColor(215, 255, 230));
    // 801 pixels in a view of 956: centred, with the placeholder bar below.
    EXPECT_EQ(stripPanel()->x(), (956 - 801) / 2);
    // The placeholder and the real scroll bar take turns: exactly one shows, so the client height
    // stays 95 whether or not the train fits.
    EXPECT_TRUE(form->PictScrlBar->isVisible());
    EXPECT_FALSE(form->PictScrlBx->horizontalBarShown());
    EXPECT_EQ(form->PictScrlBx->clientHeight(), 95);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StripTest, ZoomButtonsLayTheStripOutAtEachLevel) {
    wagon("A600", {600, 60});
    wagon("B600", {600, 60}, {8});
    wagon("C300", {300, 60}, {32});
    zoom(1);
    previewOn();
    editor->load({"A600", "B600", "C300"});
    // The strip starts at level 1 and the first click goes to level 4, so every row changes the
    // level, including the last one, which returns to 1.
    struct Case {
        QRadioButton *button;
        int level;
        std::vector<QRect> places;
        QString label;
    } cases[] = {
        {form->StretchRdBtn, 4, {{0, 57, 382, 38}, {382, 57, 382, 38}, {764, 57, 192, 38}}, "(63%)"},
        {form->MiddleRdBtn, 2, {{0, 65, 300, 30}, {300, 65, 300, 30}, {600, 65, 150, 30}}, ""},
        {form->BackGrndRdBtn, 3, {{0, 80, 150, 15}, {150, 80, 150, 15}, {300, 80, 75, 15}}, ""},
        {form->ForeGrndRdBtn, 1, {{0, 35, 600, 60}, {600, 35, 600, 60}, {1200, 35, 300, 60}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        // A radio button reacts only on its indicator and text, so the click lands near the left
        // edge rather than in the middle, which may be empty space.
        QTest::mouseClick(c.button, Qt::LeftButton, {}, QPoint(6, c.button->height() / 2));
        EXPECT_EQ(k().settings.PreviewZoom, c.level);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(picture(i + 1)->geometry(), c.places[std::size_t(i)]) << i;
        EXPECT_EQ(form->StretchLbl->text(), c.label);
        expectStripFollows(editor->composition());
        // Only the natural width of 1500 exceeds the view of 956; levels 2 and 3 need 750 and 375,
        // and level 4 is fitted.
        EXPECT_EQ(form->PictScrlBx->horizontalBarShown(), c.level == 1);
        EXPECT_EQ(form->PictScrlBar->isVisible(), c.level != 1);
        EXPECT_EQ(form->PictScrlBx->clientHeight(), 95);
    }
    // Stretched again, the label follows each edit of the train.
    QTest::mouseClick(form->StretchRdBtn, Qt::LeftButton, {}, QPoint(6, form->StretchRdBtn->height() / 2));
    // The edits build on each other, so their order matters. The label is cut, not rounded: 95600
    // / 1200 is 79.67 and shows 79. With A600 gone, 900 pixels fit and nothing is shrunk.
    struct Edit {
        const char *what;
        std::function<void()> apply;
        QString label;
    } edits[] = {
        {"C300 removed: 956 of 1200", [&] { editor->select(2), QTest::mouseClick(editor->RemSpdBtn, Qt::LeftButton); },
         "(79%)"},
        {"C300 added again: 956 of 1500", [&] { editor->add("C300"); }, "(63%)"},
        {"A600 removed: 900 fit", [&] { editor->select(0), QTest::mouseClick(editor->RemSpdBtn, Qt::LeftButton); },
         "(100%)"},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.what);
        e.apply();
        EXPECT_EQ(form->StretchLbl->text(), e.label);
    }
}

// Append, remove and swap at every level keep the strip in step with the
// list, with the total width kept.
TEST_F(StripTest, EditsAtEveryLevelKeepTheStripInStepWithTheList) {
    wagon("Red", {600, 60});
    wagon("Green", {300, 40}, {8});
    wagon("Blue", {101, 51}, {16});
    wagon("Grey", {420, 70}, {32});
    missingWagon("Ghost");
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        zoom(level);
        previewOn();
        editor->load({"Red", "Green", "Ghost", "Blue"});
        expectStripFollows(editor->composition());
        editor->add("Grey");
        expectStripFollows(editor->composition());
        const int widthAfterAppend = form->strip.StripWidth;
        // 600 + 300 + 101 + 420, with nothing for Ghost. The natural width is the same at every
        // level, while StripWidth follows the zoom.
        EXPECT_EQ(form->strip.StripNaturalWidth, 1421);
        // Move right of the first: the second picture goes to 0 and takes
        // the name of position 1.
        WagonImageWidget *red = picture(1), *green = picture(2);
        // The two pointers were taken before the move, so the checks below show that the same
        // widgets changed places and names instead of being made anew.
        editor->select(0);
        QTest::mouseClick(editor->DownSpdBtn, Qt::LeftButton);
        EXPECT_EQ(picture(1), green);
        EXPECT_EQ(picture(2), red);
        EXPECT_EQ(green->x(), 0);
        EXPECT_EQ(red->x(), green->width());
        expectStripFollows(editor->composition());
        EXPECT_EQ(form->strip.StripWidth, widthAfterAppend);
        // Nothing is selected anew here: the selection must have followed Red to the second row,
        // or Up would not restore the first order.
        QTest::mouseClick(editor->UpSpdBtn, Qt::LeftButton);
        expectStripFollows(editor->composition());
        EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Red", "Green", "Ghost", "Blue", "Grey"}));
        // Remove the middle one that loaded: the later ones move left by its
        // displayed width.
        const int removed = picture(2)->width();
        // Read before the removal, because afterwards Blue is picture 3 and Green's width is gone.
        // At level 1 Blue moves from 900 to 600.
        const int blueLeft = picture(4)->x();
        editor->select(1);
        QTest::mouseClick(editor->RemSpdBtn, Qt::LeftButton);
        expectStripFollows(editor->composition());
        // At level 4 the remaining pictures are fitted again instead of moved left. Their 1121
        // natural pixels still exceed 956, so the strip keeps filling the view.
        if (level != 4) {
            EXPECT_EQ(form->strip.StripWidth, widthAfterAppend - removed);
            EXPECT_EQ(picture(3)->x(), blueLeft - removed);
        } else {
            EXPECT_EQ(form->strip.StripWidth, 956);
        }
        EXPECT_EQ(form->strip.StripNaturalWidth, 1121);
        EXPECT_EQ(sumOfNaturalWidths(), 1121);
        // Removing the picture that did not load changes no width.
        const int width = form->strip.StripWidth;
        // With Green gone, row 1 is now Ghost.
        editor->select(1);
        QTest::mouseClick(editor->RemSpdBtn, Qt::LeftButton);
        expectStripFollows(editor->composition());
        EXPECT_EQ(form->strip.StripWidth, width);
    }
}

TEST_F(StripTest, AForeignFormatPictureInTheMiddleIsHiddenAndTheBuildCompletes) {
    wagon("First", {200, 50});
    foreignWagon("Strange");
    wagon("Last", {150, 45});
    zoom(1);
    previewOn();
    editor->load({"First", "Strange", "Last"});
    EXPECT_TRUE(k().PreviewBuilt);
    expectStripFollows(editor->composition());
    EXPECT_FALSE(picture(2)->shown());
    EXPECT_TRUE(picture(2)->toolTip().isEmpty());
    // The hidden picture takes no room, so Last starts where First ends. Adding Strange once more
    // leaves both widths at 200 + 150 = 350.
    EXPECT_EQ(picture(3)->x(), 200);
    editor->add("Strange");
    expectStripFollows(editor->composition());
    EXPECT_EQ(form->strip.StripWidth, 350);
    EXPECT_EQ(form->strip.StripNaturalWidth, 350);
    EXPECT_TRUE(recorder.boxes.empty());
}

TEST_F(StripTest, ATrainWiderThan65535PixelsStandsWhereItShould) {
    for (int i = 0; i < 3; ++i)
        wagon("Long" + QByteArray::number(i), {600, 60}, {i == 0 ? 8 : 24});
    QList<QByteArray> train;
    for (int i = 0; i < 120; ++i)
        train << "Long" + QByteArray::number(i % 3);
    zoom(1);
    previewOn();
    editor->load(train);
    expectStripFollows(train);
    // 119 pictures of 600 pixels stand before the last one, which puts its left edge beyond the
    // 16-bit range.
    EXPECT_EQ(picture(120)->x(), 71400);
    EXPECT_EQ(form->strip.StripWidth, 72000);
    EXPECT_TRUE(form->PictScrlBx->horizontalBarShown());
    EXPECT_FALSE(form->PictScrlBar->isVisible());
    EXPECT_EQ(form->PictScrlBx->horizontalBar()->maximum(), 72000 - 956);
    // Neither the pictures nor the panel may be native windows: Qt then places them itself,
    // without window system coordinates that may be too narrow for such positions.
    EXPECT_FALSE(picture(120)->testAttribute(Qt::WA_NativeWindow));
    EXPECT_FALSE(stripPanel()->testAttribute(Qt::WA_NativeWindow));
    // Stretched, the same train fills the view exactly.
    QTest::mouseClick(form->StretchRdBtn, Qt::LeftButton, {}, QPoint(6, form->StretchRdBtn->height() / 2));
    // Fitted by right edges the widths alternate between 7 and 8: the first edges are 7 and 15. If
    // each width were cut alone, 120 times 7 would fill only 840 of 956 pixels.
    expectStripFollows(train);
    EXPECT_EQ(form->strip.StripWidth, 956);
    EXPECT_EQ(form->StretchLbl->text(), "(1%)");
    editor->select(60);
    QTest::mouseClick(editor->RemSpdBtn, Qt::LeftButton);
    // The expected train is edited by hand in step with the editor. The remaining 71,400 pixels
    // are still wider than the view, so the strip stays at 956.
    train.removeAt(60);
    expectStripFollows(train);
    EXPECT_EQ(form->strip.StripWidth, 956);
}

TEST_F(StripTest, ClearingAlwaysEmptiesAStripThatNoLongerFollowsTheList) {
    wagon("One", {200, 50});
    wagon("Two", {250, 50});
    zoom(2);
    previewOn();
    editor->load({"One", "Two", "One"});
    // A load without rebuilding leaves the mark as it was found: here an
    // editor that has marked the strip as not built.
    k().PreviewBuilt = false;
    // Clearing must not depend on PreviewBuilt: the mark is false here although three pictures
    // stand in the panel.
    ClearPreviewStrip();
    // Widgets released with deleteLater() exist until their DeferredDelete event is delivered, so
    // it is delivered here before the children are looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picture(1), nullptr);
    // The search covers every widget, so the rail has to be gone too, not just the pictures.
    EXPECT_TRUE(stripPanel()->findChildren<QWidget *>().isEmpty());
    EXPECT_FALSE(stripPanel()->isVisible());
    EXPECT_EQ(form->strip.StripWidth, 0);
    EXPECT_EQ(form->strip.StripNaturalWidth, 0);
    EXPECT_FALSE(k().PreviewBuilt);
}

TEST_F(StripTest, AClickOnAStalePictureOutsideTheCompositionDoesNothing) {
    wagon("One", {200, 50});
    wagon("Two", {250, 50});
    zoom(1);
    previewOn();
    editor->load({"One", "Two", "One"});
    // The composition changes without the strip (a directory change of an
    // editor whose strip was not marked built).
    editor->ListBox2->clear();
    editor->ListBox2->addItem("Two");
    editor->select(0);
    // Taken after select(0), so that only the click below can change the count.
    const int selections = editor->selections;
    QTest::mouseClick(picture(3), Qt::LeftButton, {}, centre(picture(3)));
    EXPECT_EQ(editor->selections, selections);
    EXPECT_EQ(editor->ListBox2->currentRow(), 0);
    EXPECT_TRUE(form->TrainName->text().isEmpty());
    QTest::mouseDClick(picture(3), Qt::LeftButton, {}, centre(picture(3)));
    // Lets work that the double click may have queued run first; otherwise a late removal would
    // escape the checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->removals, 0);
    EXPECT_EQ(editor->ListBox2->count(), 1);
}

TEST_F(StripTest, NoZoomButtonCheckedKeepsTheStoredLevel) {
    wagon("One", {200, 50});
    // Both values lie outside the levels 1 to 4 of the buttons. Pictures then keep their natural
    // size, and a click handler that finds no button checked must not overwrite the stored value.
    for (int stored : {0, 7}) {
        SCOPED_TRACE(stored);
        zoom(stored);
        previewOn();
        editor->load({"One"});
        for (QRadioButton *b : {form->ForeGrndRdBtn, form->MiddleRdBtn, form->BackGrndRdBtn, form->StretchRdBtn})
            EXPECT_FALSE(b->isChecked());
        EXPECT_EQ(picture(1)->size(), QSize(200, 50));
        EXPECT_TRUE(form->StretchLbl->text().isEmpty());
        form->ZoomRdBtnClick();
        EXPECT_EQ(k().settings.PreviewZoom, stored);
        EXPECT_EQ(picture(1)->size(), QSize(200, 50));
    }
}

TEST_F(StripTest, SwitchingThePreviewOnAfterAnAddBuildsTheStripAnew) {
    wagon("One", {200, 50});
    wagon("Two", {250, 50});
    zoom(1);
    previewOn();
    editor->load({"One"});
    editor->PreviewChkBx->setChecked(false);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(k().settings.CompositionPreviewOn);
    EXPECT_EQ(picture(1)->width(), 200); // a hidden preview keeps its strip
    // Adding while the preview is off makes no picture and only marks the strip as not built.
    // Switching on again must then build from the whole list, giving 200 + 250 = 450.
    editor->add("Two");
    EXPECT_FALSE(k().PreviewBuilt);
    EXPECT_EQ(picture(2), nullptr);
    editor->PreviewChkBx->setChecked(true);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(k().settings.CompositionPreviewOn);
    expectStripFollows({"One", "Two"});
    EXPECT_EQ(form->strip.StripWidth, 450);
}

TEST(ExactItemIndexTest, FindsWhatFindExactItemFinds) {
    const QList<QByteArray> items{"Abc", "ABC", "Twin", "twin", "Twin", "", "Zug\xe4"};
    const ExactItemIndex index(items);
    // FindExactItem supplies the expected value, so the index has to agree with it on texts that
    // are absent, repeated, differ in case or hold a byte beyond ASCII.
    for (const QByteArray &text : {QByteArray("Abc"), QByteArray("ABC"), QByteArray("abc"), QByteArray("Twin"),
                                   QByteArray("twin"), QByteArray(""), QByteArray("Zug\xe4"), QByteArray("Zug")})
        EXPECT_EQ(index.find(text), FindExactItem(items, text)) << text.constData();
    // Twin stands at 2 and 4; the lower position counts.
    EXPECT_EQ(index.find("Twin"), 2);
    EXPECT_EQ(ExactItemIndex({}).find("Twin"), -1);
}

// Two vehicles with one name: the strip and the copy show the first.
TEST_F(StripTest, OfTwoVehiclesWithOneNameTheFirstIsShown) {
    wagon("Twin", {210, 50});
    const int second = wagon("Twin2", {330, 70});
    // The second vehicle is made under another name and renamed in both the table and the list
    // box. The sizes tell them apart: 210 x 50 is the first, 330 x 70 the second.
    k().WagonTable[std::size_t(second)].Info.Name = "Twin";
    editor->ListBox1->item(second)->setText("Twin");
    zoom(1);
    previewOn();
    editor->load({"Twin", "Twin"});
    EXPECT_EQ(picture(1)->size(), QSize(210, 50));
    EXPECT_EQ(picture(2)->size(), QSize(210, 50));
    editor->add("Twin");
    EXPECT_EQ(picture(3)->size(), QSize(210, 50));
    form->Copy();
    // Three pictures of 210 pixels side by side, in the full band height of 95.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(630, 95));
}

// The index kept between builds gives, after every kind of change of the
// list, what a look-up in the list as it stands gives.
TEST(KeptItemIndexTest, FollowsEveryChangeOfTheList) {
    // Some of these texts are not in the list at first, so not finding a text is compared as well.
    const QList<QByteArray> texts{"Loco 7", "Coach 2", "Twin", "Van 9", "Tank 4", "Gone"};
    auto list = std::make_unique<QListWidget>();
    const auto fill = [](QListWidget *l) {
        l->clear();
        for (const char *t : {"Loco 7", "Twin", "Coach 2", "Twin", "Gone"})
            l->addItem(QString::fromLatin1(t));
    };
    fill(list.get());
    // The changes add up, each working on the list the last one left. After the text change, for
    // example, the first Twin is no longer at row 1 but at row 3, which an outdated index would
    // miss.
    struct Change {
        const char *what;
        std::function<void(QListWidget *)> apply;
    } changes[] = {
        {"nothing", [](QListWidget *) {}},
        {"a text changed", [](QListWidget *l) { l->item(1)->setText("Van 9"); }},
        {"an item put in front", [](QListWidget *l) { l->insertItem(0, "Tank 4"); }},
        {"an item taken out", [](QListWidget *l) { delete l->takeItem(0); }},
        {"an item added at the end", [](QListWidget *l) { l->addItem("Coach 2"); }},
        {"sorted", [](QListWidget *l) { l->sortItems(Qt::DescendingOrder); }},
        {"a row moved", [](QListWidget *l) { l->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3); }},
        {"emptied", [](QListWidget *l) { l->clear(); }},
        {"filled again", fill},
    };
    for (const Change &c : changes) {
        // The result is dropped on purpose. Without this call no index from before the change
        // would exist, and an outdated one could not show up.
        keptItemIndex(list.get()); // kept from before the change
        c.apply(list.get());
        const ExactItemIndex kept = keptItemIndex(list.get());
        for (const QByteArray &t : texts)
            EXPECT_EQ(kept.find(t), FindExactItem(listItems(list.get()), t)) << c.what << ": " << t.constData();
    }
    // Another list, even one made where the last one was, is indexed anew.
    keptItemIndex(list.get());
    list = std::make_unique<QListWidget>();
    list->addItem("Gone");
    // The list before had Gone at row 4 and Loco 7 at row 0, so an index carried over from it
    // would fail both checks.
    EXPECT_EQ(keptItemIndex(list.get()).find("Gone"), 0);
    EXPECT_EQ(keptItemIndex(list.get()).find("Loco 7"), -1);
}
