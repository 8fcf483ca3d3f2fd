// Composing by dragging, with real mouse events: a press, moves past the
// drag distance and a release, from the available list, the composition and
// the preview strip to the start, the middle and the end of the composition
// and the strip, and out onto the available list. Each drop is one edit as
// the buttons make it; Escape cancels; a short move stays a click.
#include "EditorFixture.h"

#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "editor/EditorDragGui.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>

using namespace kivo;
using namespace kivo::test;

namespace {

using Names = QList<QByteArray>;

class DragComposing : public EditorFixture {
  public:
    void SetUp() override {
        EditorFixture::SetUp();
        fresh.list.settings.CompositionPreviewOn = true;
        fresh.list.settings.PreviewZoom = 1; // every picture 40 pixels wide
        wagon("loco1", "Loco Alpha", 8);
        wagon("coach1", "Coach Beta", 24);
        wagon("coach2", "Coach Gamma", 32);
        wagon("van1", "Van Delta", 24);
        inst->addWagon("odd.wgn", "NAAM=Half=half\r\nBITMAP=van1.BMP\r\n");
        train("Trains", "Tide", lines({"OKVoor=1", "ToLeft=1", "Loco Alpha", "Coach Beta", "Coach Gamma"}));
    }

    void openTide() {
        open();
        loadTrain("Tide");
        ASSERT_TRUE(forms().Form10->isVisible());
        ASSERT_EQ(strip(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    }

    // The wagons of the strip's pictures from left to right, read from each
    // picture's hint, with their names in that order.
    Names strip() const {
        QList<WagonImageWidget *> pictures;
        auto *panel = forms().Form10->findChild<QFrame *>(QStringLiteral("PictPanel2"));
        if (!panel)
            return {};
        for (auto *p : panel->findChildren<WagonImageWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (p->objectName().startsWith(QLatin1String("WagonPict")) && p->isVisibleTo(panel))
                pictures << p;
        std::sort(pictures.begin(), pictures.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        Names out;
        int x = 0;
        for (int i = 0; i < pictures.size(); ++i) {
            EXPECT_EQ(pictures[i]->objectName(), QStringLiteral("WagonPict%1").arg(i + 1));
            EXPECT_EQ(pictures[i]->x(), x) << "the pictures stand side by side";
            x += pictures[i]->width();
            out << toAnsi(pictures[i]->toolTip().section(QLatin1Char('\n'), 0, 0));
        }
        return out;
    }
    // The mark that shows where a drop goes, wherever it is.
    static QWidget *dropMark() {
        for (QWidget *w : QApplication::allWidgets())
            if (w->objectName() == QLatin1String("DropMark"))
                return w;
        return nullptr;
    }
    QWidget *stripPicture(int i) const {
        return forms().Form10->findChild<QWidget *>(QStringLiteral("WagonPict%1").arg(i + 1));
    }

    // A place to press or drop: a widget and a point in it.
    struct Spot {
        QWidget *widget;
        QPoint pos;
    };
    Spot available(const QByteArray &name) const {
        QListWidgetItem *item = ed->ListBox1->findItems(fromAnsi(name), Qt::MatchExactly).value(0);
        EXPECT_TRUE(item) << str(name);
        ed->ListBox1->scrollToItem(item);
        return {ed->ListBox1->viewport(), ed->ListBox1->visualItemRect(item).center()};
    }
    // Row row of the composition; upper: its upper half, else its lower half.
    Spot row(int r, bool upper = true) const {
        const QRect rect = ed->ListBox2->visualItemRect(ed->ListBox2->item(r));
        return {ed->ListBox2->viewport(), QPoint(rect.center().x(), upper ? rect.top() + 2 : rect.bottom() - 2)};
    }
    Spot speedField() const { return {ed->SpeedEdit, QPoint(3, 3)}; }
    Spot belowRows() const { return {ed->ListBox2->viewport(), QPoint(20, ed->ListBox2->viewport()->height() - 3)}; }
    // x inside picture i of the strip: its left (true) or right quarter.
    Spot picture(int i, bool left = true) const {
        QWidget *p = stripPicture(i);
        return {p, QPoint(left ? p->width() / 4 : p->width() * 3 / 4, p->height() - 2)};
    }
    Spot afterStrip() const {
        QWidget *canvas = forms().Form10->PictScrlBx->canvas();
        QWidget *last = stripPicture(ed->ListBox2->count() - 1);
        const QPoint atEnd = last->mapTo(canvas, QPoint(last->width() + 15, last->height() - 2));
        return {canvas, atEnd};
    }

    // The press, a move past the drag distance, moves onto the target and
    // the release, every event after the press going to the widget pressed
    // (the mouse stays with it, as the window system keeps it there).
    void drag(const Spot &from, const Spot &to, bool escapeBeforeRelease = false) {
        QTest::mousePress(from.widget, Qt::LeftButton, {}, from.pos);
        const int d = QApplication::startDragDistance();
        QTest::mouseMove(from.widget, from.pos + QPoint(d + 1, 0));
        const QPoint toInSource = from.widget->mapFromGlobal(to.widget->mapToGlobal(to.pos));
        QTest::mouseMove(from.widget, (from.pos + toInSource) / 2);
        QTest::mouseMove(from.widget, toInSource);
        if (escapeBeforeRelease) {
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : ed.get(), Qt::Key_Escape);
        }
        QTest::mouseRelease(from.widget, Qt::LeftButton, {}, toInSource);
        QCoreApplication::processEvents();
    }
};

TEST_F(DragComposing, EachDropIsOneEditAtTheStartMiddleOrEndOfTheCompositionAndTheStrip) {
    struct Case {
        const char *what;
        std::function<Spot(DragComposing &)> from, to;
        Names after;
        int selectedAfter;
    };
    using E = DragComposing;
    const Case cases[] = {
        {"available to the composition's start",
         [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.row(0, true); },
         {"Van Delta", "Loco Alpha", "Coach Beta", "Coach Gamma"},
         0},
        {"available into the composition's middle",
         [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.row(1, false); },
         {"Loco Alpha", "Coach Beta", "Van Delta", "Coach Gamma"},
         2},
        {"available to the composition's end",
         [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.belowRows(); },
         {"Loco Alpha", "Coach Beta", "Coach Gamma", "Van Delta"},
         3},
        {"available to the strip's start",
         [](E &t) { return t.available("Coach Beta"); },
         [](E &t) { return t.picture(0, true); },
         {"Coach Beta", "Loco Alpha", "Coach Beta", "Coach Gamma"},
         0},
        {"available into the strip's middle",
         [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.picture(0, false); },
         {"Loco Alpha", "Van Delta", "Coach Beta", "Coach Gamma"},
         1},
        {"available to the strip's end",
         [](E &t) { return t.available("Loco Alpha"); },
         [](E &t) { return t.afterStrip(); },
         {"Loco Alpha", "Coach Beta", "Coach Gamma", "Loco Alpha"},
         3},
        {"composition start to end",
         [](E &t) { return t.row(0); },
         [](E &t) { return t.belowRows(); },
         {"Coach Beta", "Coach Gamma", "Loco Alpha"},
         2},
        {"composition end to start",
         [](E &t) { return t.row(2); },
         [](E &t) { return t.row(0, true); },
         {"Coach Gamma", "Loco Alpha", "Coach Beta"},
         0},
        {"composition item onto the strip's middle",
         [](E &t) { return t.row(0); },
         [](E &t) { return t.picture(1, false); },
         {"Coach Beta", "Loco Alpha", "Coach Gamma"},
         1},
        {"strip start to end",
         [](E &t) { return t.picture(0); },
         [](E &t) { return t.afterStrip(); },
         {"Coach Beta", "Coach Gamma", "Loco Alpha"},
         2},
        {"strip end to start",
         [](E &t) { return t.picture(2); },
         [](E &t) { return t.picture(0, true); },
         {"Coach Gamma", "Loco Alpha", "Coach Beta"},
         0},
        {"strip picture into the composition's middle",
         [](E &t) { return t.picture(2); },
         [](E &t) { return t.row(1, true); },
         {"Loco Alpha", "Coach Gamma", "Coach Beta"},
         1},
        {"composition's middle out",
         [](E &t) { return t.row(1); },
         [](E &t) { return t.available("Van Delta"); },
         {"Loco Alpha", "Coach Gamma"},
         1},
        {"strip's start out",
         [](E &t) { return t.picture(0); },
         [](E &t) { return t.available("Coach Beta"); },
         {"Coach Beta", "Coach Gamma"},
         0},
        {"strip's end out",
         [](E &t) { return t.picture(2); },
         [](E &t) { return t.available("Coach Beta"); },
         {"Loco Alpha", "Coach Beta"},
         1},
    };
    openTide();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        loadTrain("Tide");
        ASSERT_FALSE(ed->CompositionChanged);
        const Spot from = c.from(*this);
        const Spot to = c.to(*this);
        drag(from, to);
        EXPECT_EQ(composition(), c.after);
        EXPECT_EQ(ed->ListBox2->currentRow(), c.selectedAfter);
        EXPECT_EQ(marks().size(), c.after.size());
        EXPECT_EQ(strip(), c.after);
        EXPECT_TRUE(ed->CompositionChanged);
        EXPECT_TRUE(ed->UndoBtn->isEnabled());
        EXPECT_FALSE(dropMark() && dropMark()->isVisible());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(rec.boxes.empty());
        // One Undo takes the drop back.
        click(ed->UndoBtn);
        EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
        EXPECT_EQ(strip(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    }
}

TEST_F(DragComposing, ADropThatChangesNothingIsNoEdit) {
    struct Case {
        const char *what;
        std::function<Spot(DragComposing &)> from, to;
    };
    using E = DragComposing;
    const Case cases[] = {
        {"item into the gap before itself", [](E &t) { return t.row(1); }, [](E &t) { return t.row(1, true); }},
        {"item into the gap after itself", [](E &t) { return t.row(1); }, [](E &t) { return t.row(1, false); }},
        {"picture onto itself", [](E &t) { return t.picture(2, true); }, [](E &t) { return t.picture(2, false); }},
        {"available onto available", [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.available("Coach Beta"); }},
        {"available onto the properties", [](E &t) { return t.available("Van Delta"); },
         [](E &t) { return t.speedField(); }},
    };
    openTide();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        loadTrain("Tide");
        drag(c.from(*this), c.to(*this));
        EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
        EXPECT_EQ(strip(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
        EXPECT_FALSE(ed->CompositionChanged);
        EXPECT_FALSE(ed->UndoBtn->isEnabled());
    }
}

TEST_F(DragComposing, EscapeCancelsAShortMoveStaysAClickAndARefusedNameStaysRefused) {
    openTide();
    // Escape during the drag: nothing changes and the editor stays open.
    drag(available("Van Delta"), row(0, true), true);
    EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    EXPECT_FALSE(ed->CompositionChanged);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A move shorter than the drag distance: the press selected, nothing moved.
    const Spot r2 = row(2);
    QTest::mousePress(r2.widget, Qt::LeftButton, {}, r2.pos);
    QTest::mouseMove(r2.widget, r2.pos + QPoint(QApplication::startDragDistance() - 1, 0));
    QTest::mouseRelease(r2.widget, Qt::LeftButton, {}, r2.pos + QPoint(QApplication::startDragDistance() - 1, 0));
    EXPECT_EQ(ed->ListBox2->currentRow(), 2);
    EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    EXPECT_FALSE(ed->CompositionChanged);

    // A wagon whose name a train file cannot hold: the same refusal as Add.
    drag(available("Half=half"), row(0, true));
    EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.toStdString(),
              "This wagon cannot be put into a train: its name holds \"=\" or begins with \"*\".");
    EXPECT_FALSE(ed->CompositionChanged);
}

TEST_F(DragComposing, AMarkShowsWhereTheWagonWillGoWhileDragging) {
    openTide();
    const Spot from = available("Van Delta");
    QTest::mousePress(from.widget, Qt::LeftButton, {}, from.pos);
    const int d = QApplication::startDragDistance();
    QTest::mouseMove(from.widget, from.pos + QPoint(d + 1, 0));
    auto moveTo = [&](const Spot &to) {
        QTest::mouseMove(from.widget, from.widget->mapFromGlobal(to.widget->mapToGlobal(to.pos)));
    };
    // Over the lower half of the second row: between the second and third.
    moveTo(row(1, false));
    QWidget *m = dropMark();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->parentWidget(), ed->ListBox2->viewport());
    // Two pixels high, across the boundary of the rows.
    EXPECT_EQ(m->height(), 2);
    EXPECT_EQ(m->y() + 1, ed->ListBox2->visualItemRect(ed->ListBox2->item(2)).top());
    {
        const QImage shown = ed->grab().toImage();
        const QPoint at = m->mapTo(ed.get(), QPoint(m->width() / 2, 0));
        EXPECT_EQ(QColor(shown.pixel(at)).name().toStdString(), "#000000") << "the mark is drawn";
    }
    // Over the strip, in the right half of the first picture: after it.
    moveTo(picture(0, false));
    m = dropMark();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(m->parentWidget(), forms().Form10->PictScrlBx->canvas());
    EXPECT_EQ(m->width(), 2);
    EXPECT_EQ(m->x() + 1, stripPicture(1)->mapTo(m->parentWidget(), QPoint(0, 0)).x());
    {
        const QImage shown = forms().Form10->grab().toImage();
        const QPoint at = m->mapTo(forms().Form10, QPoint(0, m->height() / 2));
        EXPECT_EQ(QColor(shown.pixel(at)).name().toStdString(), "#000000") << "the mark is drawn";
    }
    // Over the available list: no mark.
    moveTo(available("Coach Beta"));
    EXPECT_FALSE(m->isVisible());
    QTest::keyClick(ed->ListBox1, Qt::Key_Escape);
    QTest::mouseRelease(from.widget, Qt::LeftButton, {}, from.pos);
    EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
}

// A wagon dropped between two items of the composition ends as Add and then
// Up, pressed until it stands there, leave it: the same train, marks, strip,
// selection, controls, picture area and menu name; with a wagon whose
// picture is missing too, and with the preview off.
TEST_F(DragComposing, ADropBetweenItemsEndsAsAddAndTheMovesUpToThere) {
    inst->addWagon("ghost.wgn", "NAAM=Ghost Echo\r\nBITMAP=nothere.BMP\r\n");
    openTide();
    // The opening tells of the faulty wagon file once; the edits tell nothing.
    rec.boxes.clear();
    struct Shown {
        Names composition, marks, strip;
        int selected = -1;
        QString errors, menuName, pictureError;
        bool undo = false, up = false, down = false, remove = false, picture = false;
        QByteArray itemShown;
    };
    auto shown = [&] {
        QCoreApplication::processEvents();
        Shown s;
        s.composition = composition();
        s.marks = marks();
        // Every picture of the strip as it stands, also one that shows
        // nothing (its file is missing): name, place, size, wagon.
        if (auto *panel = forms().Form10->findChild<QFrame *>(QStringLiteral("PictPanel2")))
            for (auto *p : panel->findChildren<WagonImageWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (p->objectName().startsWith(QLatin1String("WagonPict")))
                    s.strip << toAnsi(
                        QStringLiteral("%1 at %2,%3 %4x%5 %6 %7")
                            .arg(p->objectName())
                            .arg(p->x())
                            .arg(p->y())
                            .arg(p->width())
                            .arg(p->height())
                            .arg(p->isVisibleTo(panel) ? QStringLiteral("shown") : QStringLiteral("hidden"))
                            .arg(p->toolTip().section(QLatin1Char('\n'), 0, 0)));
        std::sort(s.strip.begin(), s.strip.end());
        s.selected = ed->ListBox2->currentRow();
        s.errors = ed->ErrorLbl2->text();
        s.menuName = ed->TrainName->text();
        s.pictureError = ed->ErrorLbl->isVisible() ? ed->ErrorLbl->text() : QString();
        s.undo = ed->UndoBtn->isEnabled();
        s.up = ed->UpSpdBtn->isEnabled();
        s.down = ed->DownSpdBtn->isEnabled();
        s.remove = ed->RemSpdBtn->isEnabled();
        s.picture = ed->Image1->isVisible();
        s.itemShown = ed->CompositionItemInfo.Name;
        return s;
    };
    const struct {
        const char *wagon;
        int at;
    } cases[] = {{"Van Delta", 0}, {"Van Delta", 1}, {"Ghost Echo", 0}, {"Ghost Echo", 2}};
    for (const bool preview : {true, false}) {
        ed->PreviewChkBx->setChecked(preview);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.wagon) + " into gap " + std::to_string(c.at) + (preview ? "" : ", no preview"));
            loadTrain("Tide");
            drag(available(c.wagon), row(c.at, true));
            const Shown dropped = shown();
            click(ed->UndoBtn);
            ASSERT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
            add(c.wagon);
            for (int i = ed->ListBox2->count() - 1; i > c.at; --i)
                click(ed->UpSpdBtn);
            const Shown byButtons = shown();
            click(ed->UndoBtn);
            EXPECT_EQ(dropped.composition.value(c.at), QByteArray(c.wagon));
            EXPECT_EQ(dropped.composition, byButtons.composition);
            EXPECT_EQ(dropped.marks, byButtons.marks);
            EXPECT_EQ(dropped.strip, byButtons.strip);
            EXPECT_EQ(dropped.selected, byButtons.selected);
            EXPECT_EQ(dropped.errors.toStdString(), byButtons.errors.toStdString());
            EXPECT_EQ(dropped.menuName.toStdString(), byButtons.menuName.toStdString());
            EXPECT_EQ(dropped.pictureError.toStdString(), byButtons.pictureError.toStdString());
            EXPECT_EQ(dropped.undo, byButtons.undo);
            EXPECT_EQ(dropped.up, byButtons.up);
            EXPECT_EQ(dropped.down, byButtons.down);
            EXPECT_EQ(dropped.remove, byButtons.remove);
            EXPECT_EQ(dropped.picture, byButtons.picture);
            EXPECT_EQ(str(dropped.itemShown), str(byButtons.itemShown));
        }
    }
    for (const auto &box : rec.boxes)
        ADD_FAILURE() << "a box: " << box.text.toStdString();
}

// A drop between the items the list shows leaves the list where it is,
// with the new item selected there.
TEST_F(DragComposing, ADropBetweenItemsLeavesTheListWhereItIs) {
    QByteArray text = "OKVoor=1\r\nToLeft=1\r\n";
    for (int i = 0; i < 40; ++i)
        text += i % 2 ? "Coach Beta\r\n" : "Loco Alpha\r\n";
    train("Trains", "Long", text);
    open();
    loadTrain("Long");
    ASSERT_EQ(ed->ListBox2->count(), 40);
    QScrollBar *bar = ed->ListBox2->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list shows only some of the items";
    for (const int top : {0, 10}) {
        SCOPED_TRACE(top);
        ed->ListBox2->scrollToItem(ed->ListBox2->item(top), QAbstractItemView::PositionAtTop);
        const int scrolled = bar->value();
        drag(available("Van Delta"), row(top + 3, true));
        EXPECT_EQ(composition().value(top + 3), QByteArray("Van Delta"));
        EXPECT_EQ(ed->ListBox2->currentRow(), top + 3);
        EXPECT_EQ(bar->value(), scrolled);
        click(ed->UndoBtn);
    }
}

// Records the paint events that the widgets named get, by widget.
class PaintRecorder : public QObject {
  public:
    PaintRecorder() { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    QMap<const QObject *, QRegion> painted;

  protected:
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            painted[o] += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

// What the window shows, as it was last painted and handed to the screen
// (not painted afresh as QWidget::grab does).
QImage shownOnScreen(QWidget *window) { return window->screen()->grabWindow(window->winId()).toImage(); }

TEST_F(DragComposing, TheMarkRepaintsOnlyThePlaceItLeavesAndLeavesNoTrace) {
    openTide();
    QWidget *viewport = ed->ListBox2->viewport();
    const Spot from = available("Van Delta");
    QTest::mousePress(from.widget, Qt::LeftButton, {}, from.pos);
    QTest::mouseMove(from.widget, from.pos + QPoint(QApplication::startDragDistance() + 1, 0));
    auto moveTo = [&](const Spot &to) {
        QTest::mouseMove(from.widget, from.widget->mapFromGlobal(to.widget->mapToGlobal(to.pos)));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    QCoreApplication::processEvents();
    // Whether a line across the list at y (viewport coordinates) shows the
    // rows as they are: each of its pixels as the row holding it shows a
    // few pixels further in, at the list's right where no name reaches.
    auto rowsShownAt = [&](int y) {
        const QImage shown = shownOnScreen(ed.get());
        const int x = viewport->width() - 3;
        auto at = [&](int yy) { return shown.pixel(viewport->mapTo(ed.get(), QPoint(x, yy))); };
        return at(y - 1) == at(y - 4) && at(y) == at(y + 3);
    };
    const int gapBelowSecond = ed->ListBox2->visualItemRect(ed->ListBox2->item(2)).top();
    ASSERT_TRUE(rowsShownAt(gapBelowSecond));

    // The mark appears: it paints itself, the rows beneath it are not painted again.
    {
        PaintRecorder rec;
        moveTo(row(1, false));
        ASSERT_TRUE(dropMark());
        ASSERT_TRUE(dropMark()->isVisible());
        EXPECT_FALSE(rec.painted.contains(viewport)) << "the rows beneath the mark were painted again";
        EXPECT_TRUE(rec.painted.contains(dropMark()));
        EXPECT_FALSE(rowsShownAt(gapBelowSecond)) << "the mark is on the screen";
    }
    // The mouse moves within the same gap: nothing is painted.
    {
        PaintRecorder rec;
        Spot same = row(1, false);
        same.pos += QPoint(-3, 1);
        moveTo(same);
        EXPECT_TRUE(dropMark()->isVisible());
        EXPECT_FALSE(rec.painted.contains(viewport));
        EXPECT_FALSE(rec.painted.contains(dropMark()));
    }
    // The mark moves to the start: only the place it left is painted again,
    // and there the rows show as they are.
    const QRect left = dropMark()->geometry();
    {
        PaintRecorder rec;
        moveTo(row(0, true));
        EXPECT_EQ(dropMark()->geometry().top(), -1);
        ASSERT_TRUE(rec.painted.contains(viewport));
        EXPECT_EQ(rec.painted[viewport], QRegion(left)) << "exactly the place the mark left";
        EXPECT_TRUE(rowsShownAt(gapBelowSecond));
    }
    // Escape ends the drag: no mark stays on the screen.
    QTest::keyClick(ed->ListBox1, Qt::Key_Escape);
    QTest::mouseRelease(from.widget, Qt::LeftButton, {}, from.pos);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dropMark()->isVisible());
    EXPECT_TRUE(rowsShownAt(gapBelowSecond));
    {
        const QImage shown = shownOnScreen(ed.get());
        const int x = viewport->width() - 3;
        EXPECT_EQ(shown.pixel(viewport->mapTo(ed.get(), QPoint(x, 0))),
                  shown.pixel(viewport->mapTo(ed.get(), QPoint(x, 3))))
            << "the first row shows where the mark stood";
    }
    EXPECT_EQ(composition(), (Names{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
}

} // namespace
