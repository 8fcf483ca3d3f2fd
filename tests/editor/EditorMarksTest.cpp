// The marks of faulty composition items while a long train is edited: after
// every kind of edit the marks, the error count and the rows drawn on the
// screen are those that a check of every row gives, also when a picture
// changes on disk between two edits.
#include "EditorFixture.h"

#include "catalogue/PictureAreaWidget.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using namespace kivo;
using namespace kivo::test;

namespace {

class EditorMarks : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        wagon("loco1", "Loco Alpha", 8);
        wagon("coach1", "Coach Beta", 24);
        wagon("van1", "Van Delta", 8);
        // A wagon whose picture is missing, one whose picture is no bitmap.
        inst->addWagon("gone1.wgn", "NAAM=Gone Kappa\r\nBITMAP=gone1.BMP\r\n");
        inst->addWagon("odd1.wgn", "NAAM=Odd Epsilon\r\nBITMAP=odd1.BMP\r\n");
        inst->addPictureFile("odd1.BMP", QByteArray("not a bitmap at all"));
        // Forty items, more than the list shows at once, with the faulty
        // ones and a name the catalogue lacks spread between sound ones.
        QByteArray body = lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1"});
        const QByteArray cycle[] = {"Loco Alpha", "Gone Kappa",  "Coach Beta", "Odd Epsilon",
                                    "Van Delta",  "Ghost Omega", "Coach Beta", "Loco Alpha"};
        for (int i = 0; i < 40; ++i)
            body += cycle[i % 8] + "\r\n";
        train("Trains", "Long", body);
    }

    static bool faulty(const QByteArray &name) {
        return name == "Gone Kappa" || name == "Odd Epsilon" || name == "Ghost Omega";
    }

    // The marks and the count as the rule gives them for the composition.
    void expectMarksFollowTheRule(const char *step) {
        SCOPED_TRACE(step);
        QList<QByteArray> want;
        int count = 0;
        for (const QByteArray &name : composition()) {
            want.append(faulty(name) ? "E" : "");
            count += faulty(name);
        }
        EXPECT_EQ(marks(), want);
        EXPECT_EQ(ed->ErrorCount, count);
        EXPECT_EQ(ed->ErrorLbl2->text(), count ? QStringLiteral("Errors: %1").arg(count) : QString());
    }

    // What the screen shows of the composition list is what drawing the
    // list afresh gives: every row that an edit changed was drawn again.
    void expectScreenShowsTheList(const char *step) {
        SCOPED_TRACE(step);
        QWidget *view = ed->ListBox2->viewport();
        const QPoint at = view->mapTo(ed.get(), QPoint(0, 0));
        auto onScreen = [&] {
            return ed->screen()
                ->grabWindow(ed->winId(), at.x(), at.y(), view->width(), view->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        auto drawn = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        // The event loop lays out and draws what is pending; a row left
        // undrawn stays so.
        EXPECT_TRUE(QTest::qWaitFor([&] { return onScreen() == drawn(); }, 2000));
    }

    void select(int row) {
        ed->ListBox2->scrollToItem(ed->ListBox2->item(row), QAbstractItemView::PositionAtCenter);
        clickRow(ed->ListBox2, row);
    }
};

TEST_F(EditorMarks, EveryKindOfEditLeavesTheMarksACheckOfEveryRowGives) {
    open();
    loadTrain("Long");
    ASSERT_EQ(composition().size(), 40);
    expectMarksFollowTheRule("loaded");
    expectScreenShowsTheList("loaded");

    // Each step selects a row (or an available wagon) and makes one edit.
    struct Step {
        const char *what;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"a faulty wagon added", [&] { add("Odd Epsilon"); }},
        {"a sound wagon added", [&] { add("Coach Beta"); }},
        {"a missing-picture wagon added", [&] { add("Gone Kappa"); }},
        {"a faulty item moved left",
         [&] {
             select(21);
             click(ed->UpSpdBtn);
         }},
        {"a sound item moved right",
         [&] {
             select(18);
             click(ed->DownSpdBtn);
         }},
        {"a faulty item moved right",
         [&] {
             select(13);
             click(ed->DownSpdBtn);
         }},
        {"a faulty item removed",
         [&] {
             select(9);
             click(ed->RemSpdBtn);
         }},
        {"a sound item removed",
         [&] {
             select(10);
             click(ed->RemSpdBtn);
         }},
        {"the next-to-last item moved into the last place",
         [&] {
             select(ed->ListBox2->count() - 2);
             click(ed->DownSpdBtn);
         }},
        {"the last item moved left",
         [&] {
             select(ed->ListBox2->count() - 1);
             click(ed->UpSpdBtn);
         }},
        {"a faulty item dropped a few places up in view",
         [&] {
             select(20);
             ed->DropCompositionItem(22, 17);
         }},
        {"a sound item dropped a few places down in view",
         [&] {
             select(20);
             ed->DropCompositionItem(16, 22);
         }},
        {"a faulty item dropped far to the left", [&] { ed->DropCompositionItem(25, 3); }},
        {"a sound item dropped far to the right", [&] { ed->DropCompositionItem(2, 30); }},
        {"a faulty wagon dropped in the middle",
         [&] {
             ed->DropAvailableItem(ed->ListBox1->row(ed->ListBox1->findItems("Odd Epsilon", Qt::MatchExactly)[0]), 7);
         }},
        {"the last item removed",
         [&] {
             select(ed->ListBox2->count() - 1);
             click(ed->RemSpdBtn);
         }},
    };
    QList<QByteArray> before = composition();
    for (const Step &s : steps) {
        s.edit();
        EXPECT_NE(composition(), before) << s.what;
        before = composition();
        expectMarksFollowTheRule(s.what);
        expectScreenShowsTheList(s.what);
    }
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(EditorMarks, APictureThatChangesOnDiskIsSeenAtAnEditThatAddsNothing) {
    open();
    loadTrain("Long");
    expectMarksFollowTheRule("loaded");
    // Coach Beta's picture goes: a move, which adds no row, marks every
    // Coach Beta item.
    ASSERT_TRUE(QFile::remove(inst->path(QStringLiteral("Kivo/Trains/coach1.BMP"))));
    select(20);
    click(ed->UpSpdBtn);
    QList<QByteArray> want;
    for (const QByteArray &name : composition())
        want.append(faulty(name) || name == "Coach Beta" ? "E" : "");
    EXPECT_EQ(marks(), want);
    EXPECT_EQ(ed->ErrorLbl2->text(), QStringLiteral("Errors: %1").arg(want.count("E")));
    expectScreenShowsTheList("picture gone");
    // It comes back: the next removal clears those marks again.
    inst->addPicture("coach1.BMP", wagonPicture(40, 20, qRgb(64, 0, 200)), {24});
    select(5);
    click(ed->RemSpdBtn);
    expectMarksFollowTheRule("picture back");
    expectScreenShowsTheList("picture back");
}

TEST_F(EditorMarks, AListOfAvailableWagonsFilledAgainIsLookedUpAgain) {
    // A wagon that the catalogue holds but a list of shown wagons leaves
    // out; its name sorts last, so the other rows keep their places.
    inst->addWagon("zeta1.wgn", "NAAM=Zeta Hidden\r\nBITMAP=zeta1.BMP\r\nDONTSHOW=1\r\n");
    inst->addPicture("zeta1.BMP", wagonPicture(40, 20, qRgb(90, 0, 200)), {24});
    train("Trains", "Hidden",
          lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Loco Alpha", "Zeta Hidden",
                 "Coach Beta", "Zeta Hidden", "Van Delta"}));
    open();
    loadTrain("Hidden");
    EXPECT_EQ(marks(), (QList<QByteArray>{"", "", "", "", ""}));
    // The same catalogue, the wagon left out of the list: nothing changed on
    // disk, yet its items are marked at the next edit.
    FillWagonLists(ed->ListBox1, ed->ListBox1DF, false);
    select(2);
    click(ed->UpSpdBtn);
    EXPECT_EQ(composition(),
              (QList<QByteArray>{"Loco Alpha", "Coach Beta", "Zeta Hidden", "Zeta Hidden", "Van Delta"}));
    EXPECT_EQ(marks(), (QList<QByteArray>{"", "", "E", "E", ""}));
    EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 2");
    expectScreenShowsTheList("list filled again");
}

} // namespace
