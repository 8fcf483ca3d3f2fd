// The preview window as a user meets it: the click and key shortcuts, the
// deferred delete, the pop-up menu, the copy to the clipboard, its texts in
// two languages, its placement and its close.
#include "PreviewFixture.h"

#include "catalogue/PictureLoadCache.h"
#include "catalogue/WagonPicture.h"
#include "platform/Files.h"
#include "settings/Kivo_Unit2.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cstring>

using namespace kivo;
using namespace kivo::test;

namespace {

// Positions given to picture() and click() count from 1, while rows of the editor's list count
// from 0: click(2) selects row 1.
class PreviewWindowTest : public PreviewFixture {
  protected:
    // Four wagons of their own widths, shown at natural size.
    void fourWagons() {
        // The different widths let a test tell the pictures apart by place: they start at 0, 210,
        // 430 and 660, and the strip is 900 wide. The different depths send several bitmap formats
        // through the same tests.
        wagon("Alpha", {210, 50});
        wagon("Bravo", {220, 60}, {8});
        wagon("Charlie", {230, 70}, {32});
        wagon("Delta", {240, 80}, {16});
        zoom(1);
        previewOn();
        // Loaded after the preview is switched on, because load() builds the strip at once only
        // when the box is checked.
        editor->load({"Alpha", "Bravo", "Charlie", "Delta"});
        activate();
    }
    // Activations asked for earlier (the editor's, by the check box) are
    // delivered first.
    void activate() {
        QCoreApplication::processEvents();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == form; }));
    }
    // Keys go where the system sends them: to the control with the keyboard.
    QWidget *keyTarget() const { return form->focusWidget() ? form->focusWidget() : form; }
    // Sends the press alone, so the key counts as held until release() is called. The shortcuts
    // that combine a letter with a click depend on this.
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {}) { QTest::keyPress(keyTarget(), key, mods); }
    void release(Qt::Key key) { QTest::keyRelease(keyTarget(), key); }
    void click(int position) {
        WagonImageWidget *p = picture(position);
        ASSERT_NE(p, nullptr);
        QTest::mouseClick(p, Qt::LeftButton, {}, centre(p));
    }
    // Runs the posted requests first, then the deferred deletions they caused. Outside an event
    // loop processEvents() leaves those deletions waiting, so they are sent explicitly; without
    // them a removed picture could still be found by name.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void rightClick(QWidget *w, QPoint at) {
        QTest::mousePress(w, Qt::RightButton, {}, at);
        // QTest sends just the mouse events. The context menu event, which normally follows from
        // the window system, is sent by hand between press and release.
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
        QApplication::sendEvent(w, &e);
        QTest::mouseRelease(w, Qt::RightButton, {}, at);
    }
    void closeMenu() {
        form->PictPopupMnu->hide();
        QCoreApplication::processEvents();
    }
    QImage clipboardImage() const { return QGuiApplication::clipboard()->image(); }
    void markClipboard() { QGuiApplication::clipboard()->setText(QStringLiteral("left before the copy")); }
    // A copy would replace the marker text with an image, so both the missing image and the text
    // itself are checked.
    bool clipboardUntouched() const {
        const QMimeData *m = QGuiApplication::clipboard()->mimeData();
        return m && !m->hasImage() && m->text() == QStringLiteral("left before the copy");
    }
};

} // namespace

TEST_F(PreviewWindowTest, HoldingTheDeleteLetterAndClickingRemovesThePictureItsItem) {
    fourWagons();
    // The letter must go down before the click: the click acts on the key held at that moment.
    press(Qt::Key_D);
    click(2);
    EXPECT_EQ(editor->ListBox2->currentRow(), 1);
    // The removal is posted: the clicked picture lives until its handler ends.
    EXPECT_EQ(editor->ListBox2->count(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ListBox2->count() == 3; }));
    release(Qt::Key_D);
    // Deletes the widget of the removed picture, so that the lookups by position below find the
    // new strip alone.
    settle();
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Charlie", "Delta"}));
    EXPECT_EQ(itemOf(picture(2)), "Charlie");
    EXPECT_EQ(picture(4), nullptr);
    // The widths that remain after Bravo, 220 wide, is gone: 680.
    EXPECT_EQ(form->strip.StripWidth, 210 + 230 + 240);
}

TEST_F(PreviewWindowTest, DoubleClickRemovesAndTheDeferredDeleteIsDroppedWhenTheListChangedFirst) {
    fourWagons();
    QTest::mouseDClick(picture(3), Qt::LeftButton, {}, centre(picture(3)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ListBox2->count() == 3; }));
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Bravo", "Delta"}));
    // Asked for, then the list changes before the request runs: dropped.
    QTest::mouseDClick(picture(1), Qt::LeftButton, {}, centre(picture(1)));
    // Nothing has run since the double click, so its request is still waiting when the list grows
    // from three items to four.
    editor->add("Alpha");
    settle();
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Bravo", "Delta", "Alpha"}));
    // The one removal is that of Charlie. The second request was dropped although row 0 still
    // holds Alpha, the item it was made for.
    EXPECT_EQ(editor->removals, 1);
}

TEST_F(PreviewWindowTest, AClickWithoutAHeldKeyOnlySelects) {
    fourWagons();
    press(Qt::Key_D);
    release(Qt::Key_D);
    click(2);
    click(2);
    // Gives a removal that was wrongly posted the chance to run; without this the count below
    // would be 4 in any case.
    settle();
    EXPECT_EQ(editor->ListBox2->count(), 4);
    EXPECT_EQ(editor->ListBox2->currentRow(), 1);
    EXPECT_EQ(form->TrainName->text(), "Bravo");
    EXPECT_EQ(editor->TrainNameAct->text(), "Bravo");
    // Selecting also hands the item's facts to the dialog, before anyone opens it.
    EXPECT_EQ(item->ItemInfo.Name, "Bravo");
    EXPECT_EQ(item->ItemInfo.Bitmap, "Bravo.bmp");
}

TEST_F(PreviewWindowTest, AHeldKeyIsLetGoWhenTheWindowLosesTheKeyboard) {
    fourWagons();
    QWidget other;
    other.resize(100, 100);
    other.show();
    press(Qt::Key_D);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(form->KeyHeld);
    activate();
    // The letter was never released, yet this click must merely select, because the window let go
    // of the key when it lost the keyboard.
    click(2);
    // A menu opening takes the keyboard too.
    press(Qt::Key_D);
    rightClick(picture(3), centre(picture(3)));
    EXPECT_FALSE(form->KeyHeld);
    closeMenu();
    click(1);
    settle();
    // Neither of the two clicks made after the key was let go has removed anything.
    EXPECT_EQ(editor->ListBox2->count(), 4);
    // The repeats of a held key do not let it go.
    press(Qt::Key_D);
    // The last argument marks the event as an auto-repeat. A key held down sends such releases
    // between its repeated presses, and they must not end the hold.
    QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, QStringLiteral("d"), true);
    QApplication::sendEvent(keyTarget(), &repeatUp);
    EXPECT_TRUE(form->KeyHeld);
    // Shows that the hold still works: this click removes the fourth item, Delta.
    click(4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->ListBox2->count() == 3; }));
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Bravo", "Charlie"}));
}

TEST_F(PreviewWindowTest, MoveLettersMoveTheClickedItemWhenTheEditorAllowsIt) {
    fourWagons();
    press(Qt::Key_L);
    click(1); // the first item: the editor's Up button is disabled
    EXPECT_EQ(editor->ListBox2->currentRow(), 0);
    EXPECT_EQ(editor->moves, 0);
    // Charlie, at row 2, changes places with Bravo. The click on the first item before it selected
    // but moved nothing.
    click(3);
    release(Qt::Key_L);
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Charlie", "Bravo", "Delta"}));
    EXPECT_EQ(itemOf(picture(2)), "Charlie");
    press(Qt::Key_R);
    click(4); // the last item: Down is disabled
    // Still the one move from before, so the click on the last item had no effect beyond selecting
    // it.
    EXPECT_EQ(editor->moves, 1);
    click(1);
    release(Qt::Key_R);
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Charlie", "Alpha", "Bravo", "Delta"}));
    EXPECT_EQ(picture(1)->x(), 0);
    // Charlie now stands first and is 230 wide, so Alpha begins at 230: the pictures were placed
    // anew and not just exchanged.
    EXPECT_EQ(picture(2)->x(), 230);
}

TEST_F(PreviewWindowTest, MovingOnAScrolledLongTrainKeepsTheScrollPosition) {
    QList<QByteArray> train;
    for (int i = 0; i < 3; ++i)
        wagon("Car" + QByteArray::number(i), {200 + 10 * i, 50});
    for (int i = 0; i < 60; ++i)
        train << "Car" + QByteArray::number(i % 3);
    zoom(1);
    previewOn();
    editor->load(train);
    activate();
    // Twenty rounds of 200, 210 and 220 make 12600.
    ASSERT_GT(form->strip.StripWidth, 12000);
    // Positions 25 and 26 start at 5040 and 5240, so with the view beginning at 5000 the clicked
    // pictures are in sight.
    form->PictScrlBx->setScrollPosition(5000);
    struct Case {
        Qt::Key letter;
        // A click at position 26 is row 25; moved left it ends at row 24, and moved right at row
        // 26. The cases run on the same train, each starting from the order the last one left.
        int clicked, selected; // positions counted from 1; the item's row after the move
    } cases[] = {{Qt::Key_L, 26, 24}, {Qt::Key_R, 25, 25}, {Qt::Key_R, 26, 26}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicked);
        // Read before the move. The names repeat after three cars, but the two cars exchanged in
        // each case have different ones, so the name proves the move.
        const QByteArray item = editor->composition()[c.clicked - 1];
        press(c.letter);
        click(c.clicked);
        release(c.letter);
        EXPECT_EQ(editor->composition()[c.selected], item);
        EXPECT_EQ(form->PictScrlBx->scrollPosition(), 5000);
        EXPECT_EQ(itemOf(picture(c.selected + 1)), item);
    }
}

TEST_F(PreviewWindowTest, ThePopupMenuFollowsWhatWasClicked) {
    fourWagons();
    // Selects another item first, so that the right click has to change the selection to row 1.
    editor->select(3);
    rightClick(picture(2), centre(picture(2)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PictPopupMnu->isVisible(); }));
    EXPECT_EQ(editor->ListBox2->currentRow(), 1);
    QList<QAction *> actions = form->PictPopupMnu->actions();
    EXPECT_EQ(actions.first(), form->TrainName);
    EXPECT_TRUE(form->TrainName->isVisible());
    EXPECT_EQ(form->TrainName->text(), "Bravo");
    EXPECT_TRUE(form->N2->isVisible());
    EXPECT_TRUE(form->Remove1->isEnabled());
    EXPECT_TRUE(form->Moveleft1->isEnabled());
    EXPECT_TRUE(form->Moveright1->isEnabled());
    closeMenu();
    rightClick(picture(4), centre(picture(4)));
    // Delta is the last item, so it can go left but not right.
    EXPECT_FALSE(form->Moveright1->isEnabled());
    EXPECT_TRUE(form->Moveleft1->isEnabled());
    closeMenu();
    // The empty view: no name entry, the editing items off, Copy on.
    QWidget *canvas = form->PictScrlBx->canvas();
    // Three pixels from the right edge of the canvas: the strip is 900 wide and ends before that,
    // so the point is beside the pictures.
    const QPoint empty(canvas->width() - 3, 10);
    rightClick(canvas, empty);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->PictPopupMnu->isVisible(); }));
    EXPECT_FALSE(form->TrainName->isVisible());
    EXPECT_FALSE(form->N2->isVisible());
    EXPECT_FALSE(form->Moveleft1->isEnabled());
    EXPECT_FALSE(form->Moveright1->isEnabled());
    EXPECT_FALSE(form->Remove1->isEnabled());
    EXPECT_TRUE(form->Copy1->isEnabled());
    closeMenu();
    editor->load({});
    rightClick(canvas, empty);
    // With an empty composition there is nothing to copy, so this item goes off as well.
    EXPECT_FALSE(form->Copy1->isEnabled());
    closeMenu();
}

// The picture that opened the menu is removed by the menu's own item: it
// must outlive every handler that is still running for it.
TEST_F(PreviewWindowTest, DeleteFromAPicturesOwnMenu) {
    fourWagons();
    rightClick(picture(3), centre(picture(3)));
    QMenu *menu = form->PictPopupMnu;
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }));
    // Clicks the entry in the menu itself instead of triggering the action, so the removal starts
    // inside the menu's own mouse handling, as it does for a user.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(form->Remove1).center());
    settle();
    EXPECT_EQ(editor->composition(), (QList<QByteArray>{"Alpha", "Bravo", "Delta"}));
    EXPECT_EQ(itemOf(picture(3)), "Delta");
    // Counts the widgets themselves: the removed picture must be gone and not merely hidden or
    // renamed.
    EXPECT_EQ(stripPanel()->findChildren<WagonImageWidget *>().size(), 3);
}

TEST_F(PreviewWindowTest, TheItemDialogGetsTheItemNameFactsAndDescription) {
    fourWagons();
    rightClick(picture(2), QPoint(40, 30));
    // Placed just above the view (less one side border, as the frame terms
    // of the rule come out), its right edge one OK button right of the pointer.
    const QRect d = item->frameGeometry();
    const QPoint pointer = picture(2)->mapToGlobal(QPoint(40, 30));
    // The frame is wider than the window's content by two side borders, so half the difference is
    // one of them.
    const int border = (form->frameGeometry().width() - form->width()) / 2;
    EXPECT_EQ(d.top() + d.height(), form->PictScrlBx->mapToGlobal(QPoint(0, 0)).y() - border);
    EXPECT_EQ(d.left() + d.width(), pointer.x() + item->OKBtn->width());
    QString shownName, shownText;
    WagonInfo shownInfo;
    // Must be set before the trigger below, which returns after the dialog is closed. The timer
    // fires in the dialog's own event loop, reads what is shown and accepts; without it the test
    // would wait for a user.
    QTimer::singleShot(0, item.get(), [&] {
        shownName = fromAnsi(item->ItemName);
        shownInfo = item->ItemInfo;
        shownText = item->KommMemo1->toPlainText();
        item->accept();
    });
    form->PictPopupMnu->hide();
    form->TrainName->trigger();
    EXPECT_EQ(shownName, "Bravo");
    EXPECT_EQ(shownInfo.FileName, "Bravo.wgn");
    // The editor's description holds a carriage return and a line feed; the text box gives back
    // one line feed.
    EXPECT_EQ(shownText, "About Bravo\nsecond line");
}

TEST_F(PreviewWindowTest, ColourSettingsOpenThroughTheEditorOnThePictureBackground) {
    fourWagons();
    form->ClrSetMnuItem->trigger();
    EXPECT_EQ(editor->colourSettings, 1);
    EXPECT_EQ(editor->colourItemSeen, 5);
    // Red is in the lowest byte: 0x00332211 is red 0x11, green 0x22 and blue 0x33, the reverse of
    // the order in QColor's arguments.
    form->SetPictureBackground(0x00332211);
    EXPECT_EQ(stripPanel()->palette().color(QPalette::Window), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(form->PictScrlBx->backgroundColour(), QColor(0x11, 0x22, 0x33));
}

// Three pictures of different heights: as wide as all of them, as high as
// the tallest, bottoms on the bottom edge, pure green around them; each
// picture's own pixels, pure green kept opaque, no alpha.
TEST_F(PreviewWindowTest, CopyPutsTheTrainAtNaturalSizeOnTheClipboard) {
    // The copy is at least 95 high. In the second case the tallest picture has 50, so the copy
    // gets 95 and the tops are 95 - 40 = 55 and 95 - 50 = 45. In the first the tallest has 120,
    // which sets the height, and the others start at 120 - 60 = 60.
    struct Case {
        std::vector<std::pair<QSize, int>> pictures; // size and depth
        QSize copy;
        std::vector<int> tops;
    } cases[] = {
        {{{{600, 60}, 24}, {{600, 60}, 8}, {{300, 120}, 32}}, {1500, 120}, {60, 60, 0}},
        {{{{300, 40}, 16}, {{200, 50}, 24}}, {500, 95}, {55, 45}},
        {{{{40, 30}, 1}, {{50, 20}, 4}, {{60, 35}, 8}, {{45, 25}, 16}, {{55, 40}, 24}, {{65, 45}, 32}},
         {315, 95},
         {65, 75, 60, 70, 55, 50}},
    };
    // Counts on through the cases, because they share one wagon directory and one catalogue and
    // the names must differ.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.copy.width());
        QList<QByteArray> names;
        std::vector<QImage> decoded;
        for (const auto &[size, depth] : c.pictures) {
            const QByteArray name = "Copy" + QByteArray::number(n++);
            wagon(name, size, {depth});
            names << name;
            // The expected pixels are read back from the file rather than taken from the drawn
            // image, since the low depths cannot hold all its colours.
            decoded.push_back(BmpReader::read(readFileIfExists(k().WagonDir() + "\\" + name + ".bmp").value())
                                  .image.convertToFormat(QImage::Format_RGB32));
        }
        zoom(3); // the copy is at natural size whatever the zoom
        previewOn();
        editor->load(names);
        activate();
        press(Qt::Key_C, Qt::ControlModifier);
        release(Qt::Key_C);
        const QImage img = clipboardImage();
        ASSERT_EQ(img.size(), c.copy);
        EXPECT_FALSE(img.hasAlphaChannel());
        int x = 0;
        for (std::size_t i = 0; i < decoded.size(); ++i) {
            const QImage &src = decoded[i];
            bool same = true;
            // Both loops stop at the first pixel that differs, so a wrong picture gives one
            // message and not thousands.
            for (int y = 0; y < c.copy.height() && same; ++y)
                for (int px = 0; px < src.width() && same; ++px) {
                    // Negative above the picture, where the copy must show pure green. In the
                    // 95-high copy, row 10 of a picture with top 55 gives -45.
                    const int sy = y - c.tops[i];
                    const QRgb want = sy >= 0 && sy < src.height() ? src.pixel(px, sy) : 0xFF00FF00u;
                    same = img.pixel(x + px, y) == (want | 0xFF000000u);
                    EXPECT_TRUE(same) << "picture " << i << " at " << px << "," << y;
                }
            x += src.width();
        }
        // The copy window may need pictures of its own while it draws, but must keep none
        // afterwards.
        EXPECT_EQ(copy->PictPanel3->findChildren<WagonImageWidget *>().size(), 0);
    }
}

// After edits (each one runs a pass of the train's marks over its pictures)
// a copy takes the pictures that the strip holds, all of them, not only the
// few shown last that the picture cache keeps anyway: no file is read, and the
// image is byte for byte the one that a copy decoding every file makes. A
// picture replaced on disk since is read again.
TEST_F(PreviewWindowTest, ACopyTakesThePicturesTheStripHoldsAndGivesTheImageOfADecode) {
    const std::pair<QSize, fixtures::BmpOptions> pictures[] = {
        {{210, 50}, {1}},
        {{220, 60}, {4}},
        {{230, 70}, {8}},
        {{240, 80}, {8, fixtures::BmpHeader::Info40, fixtures::BmpCompression::Rle8}},
        {{250, 90}, {16}},
        {{260, 40}, {24}},
        {{270, 95}, {32}},
        {{280, 110}, {16, fixtures::BmpHeader::Info40, fixtures::BmpCompression::BitFields, false, true}},
        // More pictures than the few shown last that the cache keeps anyway.
        {{90, 30}, {24}},
        {{95, 35}, {8}},
        {{85, 45}, {32}},
        {{75, 55}, {4, fixtures::BmpHeader::Info40, fixtures::BmpCompression::Rle4}},
    };
    QList<QByteArray> names;
    int width = 0;
    for (const auto &[size, options] : pictures) {
        names << "Held" + QByteArray::number(names.size());
        wagon(names.back(), size, options);
        width += size.width();
    }
    // Thirteen items from twelve files. The widths add up to 2305, and the repeated picture brings
    // them to 2535.
    names << names[2]; // one picture twice
    width += pictures[2].first.width();
    zoom(2);
    previewOn();
    editor->load(names);
    const QByteArray wagonDir = QFile::encodeName(nativePath(k().WagonDir()));
    auto edits = [&] {
        for (int i = 0; i < 3; ++i)
            pictureLoadCache().beginPass(wagonDir);
    };
    // The copy and the number of picture files it read.
    auto copyNow = [&](std::int64_t &read) {
        // The counter runs on over all reads, so the difference between the two values is what
        // this copy alone has opened.
        const std::int64_t before = pictureFilesOpened();
        form->Copy1->trigger();
        read = pictureFilesOpened() - before;
        return clipboardImage();
    };
    auto sameBytes = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size() || a.format() != b.format())
            return false;
        // Compared row by row, as two images may lie differently in memory. Four bytes a pixel
        // fits the 32-bit format that the test checks below.
        for (int y = 0; y < a.height(); ++y)
            if (std::memcmp(a.constScanLine(y), b.constScanLine(y), std::size_t(a.width()) * 4) != 0)
                return false;
        return true;
    };
    edits();
    // Starts at a value that no copy can give, so an unset result cannot pass for zero files read.
    std::int64_t read = -1;
    const QImage taken = copyNow(read);
    EXPECT_EQ(read, 0);
    // The height is that of the tallest picture, 280 by 110.
    ASSERT_EQ(taken.size(), QSize(width, 110));
    EXPECT_EQ(taken.format(), QImage::Format_RGB32);

    // Another picture under one of the names, and edits since.
    const QString replaced = "Held5.bmp";
    const QByteArray original = readFileIfExists(k().WagonDir() + "\\" + toAnsi(replaced)).value();
    // Held5 is the picture of 260 by 40. The new one is 100 wide, so that the change shows in the
    // width of the copy as well as in its pixels.
    dir.write(replaced, fixtures::writeBmp(wagonImage(100, 30, 99), {24}));
    edits();
    const QImage changed = copyNow(read);
    // One file, the replaced one; the other eleven pictures still come from those the strip holds.
    EXPECT_EQ(read, 1);
    // 2535 - 260 + 100 = 2375.
    EXPECT_EQ(changed.width(), width - 260 + 100);

    // The copies that decode every file.
    pictureLoadCache().clear();
    EXPECT_TRUE(sameBytes(changed, copyNow(read)));
    // With the cache empty all twelve files are read, but the picture that stands twice in the
    // train is read once.
    EXPECT_EQ(read, qsizetype(std::size(pictures)));
    // The old bytes are put back so that the first copy, made without reading a file, can be
    // compared with one that decodes them all.
    dir.write(replaced, original);
    pictureLoadCache().clear();
    EXPECT_TRUE(sameBytes(taken, copyNow(read)));
    EXPECT_EQ(read, qsizetype(std::size(pictures)));
}

TEST_F(PreviewWindowTest, HoldingTheCopyLetterCopiesWithoutChangingTheSelection) {
    fourWagons();
    editor->select(3);
    markClipboard();
    press(Qt::Key_C);
    click(2);
    // Row 3 was chosen before the click on position 2, so a click that selected would show here.
    EXPECT_EQ(editor->ListBox2->currentRow(), 3);
    // The four widths make 900. The tallest picture has 80 and the copy is at least 95 high.
    EXPECT_EQ(clipboardImage().size(), QSize(900, 95));
    // The marker is set again before each further try, since an image left by the last copy would
    // look like a new one.
    markClipboard();
    // Outside the strip, in the empty view.
    QWidget *canvas = form->PictScrlBx->canvas();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 3, 20));
    EXPECT_EQ(clipboardImage().size(), QSize(900, 95));
    release(Qt::Key_C);
    markClipboard();
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 3, 20));
    EXPECT_TRUE(clipboardUntouched());
    // Another letter held, a command's or none, copies nothing there.
    for (Qt::Key other : {Qt::Key_L, Qt::Key_R, Qt::Key_D, Qt::Key_X}) {
        SCOPED_TRACE(other);
        press(other);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() - 3, 20));
        release(other);
        EXPECT_TRUE(clipboardUntouched());
        // Holding the delete letter over the empty view has removed nothing either.
        EXPECT_EQ(editor->composition().size(), 4);
    }
}

TEST_F(PreviewWindowTest, ACopyWithoutAPictureOrTooLargeLeavesTheClipboardAsItWas) {
    missingWagon("Nowhere");
    foreignWagon("Elsewhere");
    wagon("Real", {400, 60});
    zoom(2);
    previewOn();
    // One item has no picture file and the other a PNG under a .bmp name, so neither gives a
    // picture. The copy is then dropped without a message.
    editor->load({"Nowhere", "Elsewhere"});
    markClipboard();
    form->Copy1->trigger();
    EXPECT_TRUE(clipboardUntouched());
    EXPECT_TRUE(recorder.boxes.empty());
    editor->load({});
    form->Copy1->trigger();
    EXPECT_TRUE(clipboardUntouched());
    editor->load({"Real", "Nowhere"});
    const std::int64_t limit = TForm12::maxCopyBytes;
    // The copy needs 400 * 95 * 4 = 152000 bytes, and the limit is set one byte below that.
    TForm12::maxCopyBytes = 400 * 95 * 4 - 1;
    form->Copy1->trigger();
    // The limit is static and outlives this test, so it is restored before any check can leave the
    // function.
    TForm12::maxCopyBytes = limit;
    EXPECT_TRUE(clipboardUntouched());
    ASSERT_EQ(recorder.boxes.size(), 1u);
    EXPECT_EQ(recorder.boxes[0].text, "Out of system resources");
    form->Copy1->trigger();
    // The same copy succeeds under the old limit. The missing picture adds no width, so the result
    // is 400 wide.
    EXPECT_EQ(clipboardImage().size(), QSize(400, 95));
}

TEST_F(PreviewWindowTest, TextsAndHotKeysComeFromTheLanguageAndNothingIsCutOff) {
    dir.write("../Kivo_Vovo.lng", fixtures::languageFileText());
    struct Case {
        QByteArray language;
        QString caption, fore, stretch, remove;
        // The letters follow the mark in the menu texts: "Lö&schen" gives S and "Verwij&deren"
        // gives D. The shortcut therefore changes with the language.
        int left, right, del, copyKey;
    } cases[] = {
        {"English", "Train Composition Preview", "&100% (Fore)", "&Stretch", "&Delete", 'L', 'R', 'D', 'C'},
        {"Deutsch", "Vorschau der Zugzusammenstellung", "&100% (Vorne)", "&Strecken", "Lö&schen", 'L', 'R', 'S', 'K'},
        {"Nederlands", "Voorbeeld treinsamenstelling", "&100% (Voor)", "&Uitrekken", "Verwij&deren", 'L', 'R', 'D',
         'K'},
    };
    wagon("Alpha", {210, 50});
    zoom(4);
    previewOn();
    editor->load({"Alpha"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.constData());
        k().settings.CurrentLanguage = c.language;
        // The texts are read when the window is activated. The preview already has the keyboard,
        // so another window must take it first for activate() to have an effect.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        activate();
        EXPECT_EQ(form->windowTitle(), c.caption);
        EXPECT_EQ(form->ForeGrndRdBtn->text(), c.fore);
        EXPECT_EQ(form->StretchRdBtn->text(), c.stretch);
        EXPECT_EQ(form->Remove1->text(), c.remove);
        EXPECT_EQ(form->MoveLeftKey, c.left);
        EXPECT_EQ(form->MoveRightKey, c.right);
        EXPECT_EQ(form->DeleteKey, c.del);
        EXPECT_EQ(form->CopyKey, c.copyKey);
        EXPECT_EQ(form->StretchLbl->text(), "(100%)");
        QWidget *row[] = {form->Label1,        form->ForeGrndRdBtn, form->MiddleRdBtn,
                          form->BackGrndRdBtn, form->StretchRdBtn,  form->StretchLbl};
        for (int i = 0; i < 6; ++i) {
            // Text is cut off when a control is narrower than its size hint, and the check below
            // finds controls that overlap. Both matter because the translations differ in length.
            EXPECT_GE(row[i]->width(), row[i]->sizeHint().width()) << i;
            if (i > 0) {
                EXPECT_GT(row[i]->x(), row[i - 1]->geometry().right()) << i;
            }
        }
        EXPECT_LE(form->StretchLbl->geometry().right(), form->width());
        EXPECT_EQ(form->height(), 144);
    }
}

// Shown beside the editor, which keeps the focus, the window is not
// activated: it still shows the texts of the language chosen since.
TEST_F(PreviewWindowTest, ShownWithoutBeingActivatedItShowsTheCurrentLanguage) {
    dir.write("../Kivo_Vovo.lng", fixtures::languageFileText());
    // Hidden while the language changes, so the new texts have to come from showing it again.
    form->hide();
    k().settings.CurrentLanguage = "Nederlands";
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    form->show();
    // Makes sure that the texts below did not come from an activation.
    EXPECT_NE(QApplication::activeWindow(), form);
    EXPECT_EQ(form->windowTitle(), "Voorbeeld treinsamenstelling");
    EXPECT_EQ(form->ForeGrndRdBtn->text(), "&100% (Voor)");
    EXPECT_EQ(form->DeleteKey, 'D');
}

TEST_F(PreviewWindowTest, PlacementAlongTheBottomAndForTheEditor) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    form->PlaceAtBottom();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, area.height() - form->frameGeometry().height()));
    form->move(40, form->y());
    form->PlaceForEditor(25);
    EXPECT_EQ(form->frameGeometry().left(), 25);
    // The width leaves the editor's offset free on both sides, 2 * 25, but does not go below 639:
    // a screen 1024 wide gives 974, one 600 wide gives 639.
    EXPECT_EQ(form->frameGeometry().width(), std::max(QGuiApplication::primaryScreen()->geometry().width() - 50, 639));
    form->PlaceForEditor(60); // further right: the window stays where it is
    EXPECT_EQ(form->frameGeometry().left(), 25);
    EXPECT_EQ(form->height(), 144);
    EXPECT_EQ(form->minimumHeight(), 144);
    EXPECT_EQ(form->maximumHeight(), 144);
    EXPECT_GE(form->minimumWidth(), 639);
}

TEST_F(PreviewWindowTest, ClosingClearsAndSwitchesOffButHidingFromTheEditorDoesNot) {
    fourWagons();
    editor->PreviewChkBx->setChecked(false);
    EXPECT_FALSE(form->isVisible());
    // Switching the box off just hides the window. The strip and its four pictures stay, so
    // showing it again need not build them anew.
    EXPECT_TRUE(k().PreviewBuilt);
    EXPECT_EQ(form->strip.pictures.size(), 4u);
    editor->PreviewChkBx->setChecked(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Closing the window itself goes further: it clears the check box and the setting and discards
    // the strip.
    form->close();
    settle();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(editor->PreviewChkBx->isChecked());
    EXPECT_FALSE(k().settings.CompositionPreviewOn);
    EXPECT_FALSE(k().PreviewBuilt);
    EXPECT_EQ(picture(1), nullptr);
}

TEST_F(PreviewWindowTest, CtrlTabGoesToTheEditor) {
    // The editor must be on screen, as a hidden window cannot become the active one.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    fourWagons();
    press(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor.get(); }));
    // Ctrl+Tab is pressed here without a release, so the key must have been let go when the
    // keyboard went to the editor.
    EXPECT_FALSE(form->KeyHeld);
}

TEST_F(PreviewWindowTest, ActivatingTheMinimizedWindowRestoresTheEditorAndKeepsTheTexts) {
    dir.write("../Kivo_Vovo.lng", fixtures::languageFileText());
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    fourWagons();
    EXPECT_EQ(form->Remove1->text(), "&Delete");
    k().settings.CurrentLanguage = "Deutsch";
    editor->setWindowState(Qt::WindowMinimized);
    form->setWindowState(Qt::WindowMinimized);
    // The event is sent by hand, so the test does not depend on how the window system treats
    // minimized windows. The same object serves for both activations.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(form, &activate);
    EXPECT_FALSE(editor->windowState() & Qt::WindowMinimized);
    // The language is already German, but a minimized preview keeps its English texts and keys;
    // the activation restored the editor only.
    EXPECT_EQ(form->Remove1->text(), "&Delete");
    EXPECT_EQ(form->DeleteKey, 'D');
    form->setWindowState(Qt::WindowNoState);
    // Now the window is no longer minimized, and the same event brings the German texts and the S
    // key.
    QApplication::sendEvent(form, &activate);
    EXPECT_EQ(form->Remove1->text(), "Lö&schen");
    EXPECT_EQ(form->DeleteKey, 'S');
}

TEST_F(PreviewWindowTest, TheMainWindowsActivationPutsThePreviewAtTheBottom) {
    TForm2 main;
    k().start.AllWindowsCreated = true;
    // Moved away from the bottom left first, so that the check cannot pass by the place the window
    // had before.
    form->move(70, 30);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&main, &activate);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(0, area.height() - form->frameGeometry().height()));
}
