// Composition editing in the real editor window: loading, the edits, the
// marks of faulty items, leaving a train, and every way out of the editor.
#include "EditorFixture.h"

#include "catalogue/PictureAreaWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "settings/Kivo_Unit2.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>

using namespace kivo;
using namespace kivo::test;

namespace {

// OKMidden is 0 here although the train has three items; the bytes expected after a save have
// OKMidden=1. A rewritten file can therefore be told from an untouched one by its header as well
// as by its items. The last line, marked by its star, is the text shown in CommentMemo without the
// star.
const QByteArray kAlpha = lines({"OKVoor=1", "OKMidden=0", "OKAchter=1", "ToLeft=1", "ToRight=0", "Speed=120",
                                 "Loco Alpha", "Coach Beta", "Coach Gamma", "*Morning run"});
// This train has neither a Speed line nor a comment line, and the tests that save it expect
// neither to appear in the result.
const QByteArray kZeta = lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Van Delta"});

// The bytes of a PNG file of the image: a picture the bitmap reader refuses.
QByteArray pngBytes(const QImage &image) {
    QByteArray png;
    // The buffer writes straight into the byte array it is given, so the array must outlive it.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which QImage could infer it.
    image.save(&buf, "PNG");
    return png;
}

// The fixture puts wagons and trains on disk but does not open the editor. Each test calls open()
// itself, so it can first add, spoil or remove files that the editor will meet on opening.
class EditorEditing : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The last argument is the colour depth of the picture: coach1, made with 24, is later
        // described as "24 bpp" in the picture's hint.
        wagon("loco1", "Loco Alpha", 8);
        wagon("coach1", "Coach Beta", 24);
        wagon("coach2", "Coach Gamma", 8);
        wagon("van1", "Van Delta", 24);
        train("Trains", "Alpha Express", kAlpha);
        train("Trains", "Zeta Goods", kZeta);
    }
};

TEST_F(EditorEditing, OpeningListsTheTrainsOfTrainsWithNoTrainLoaded) {
    open();
    EXPECT_EQ(listItems(ed->ListBox1), (QList<QByteArray>{"Coach Beta", "Coach Gamma", "Loco Alpha", "Van Delta"}));
    EXPECT_EQ(ed->TrainsCmbBox->count(), 2);
    // Count 2 with index -1 means that the trains are listed but none is chosen; until one is,
    // both lists and Save As stay disabled.
    EXPECT_EQ(ed->TrainsCmbBox->currentIndex(), -1);
    EXPECT_EQ(ed->DirCmbBox->currentText(), "Trains");
    EXPECT_FALSE(ed->ListBox1->isEnabled());
    EXPECT_FALSE(ed->ListBox2->isEnabled());
    EXPECT_FALSE(ed->SaveAsBtn->isEnabled());
    EXPECT_EQ(ed->windowTitle(), "Train editor");
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(EditorEditing, LoadShowsTheFileAndAnEditIsWrittenWhenAnotherTrainIsChosen) {
    open();
    loadTrain("Alpha Express");
    EXPECT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    EXPECT_EQ(ed->ListBox2->currentRow(), 0);
    EXPECT_TRUE(ed->TrainsChkBx->isChecked());
    EXPECT_FALSE(ed->SpecialChkBx->isChecked());
    EXPECT_TRUE(ed->AtRearChkBx->isChecked());
    EXPECT_TRUE(ed->ToLeftChkBx->isChecked());
    EXPECT_FALSE(ed->ToRightChkBx->isChecked());
    EXPECT_EQ(ed->SpeedEdit->text(), "120");
    EXPECT_EQ(ed->CommentMemo->toPlainText(), "Morning run");
    // Filling the controls from the file must not count as an edit, so both change flags are still
    // clear and there is nothing to undo.
    EXPECT_FALSE(ed->CompositionChanged);
    EXPECT_FALSE(ed->PropertiesChanged);
    EXPECT_FALSE(ed->UndoBtn->isEnabled());
    // The 1/2 is the train's place among the two listed trains, not among its items, of which
    // there are three.
    EXPECT_EQ(ed->windowTitle(), "Train editor -  - current train: Alpha Express   (1/2)");

    // Add appends at the end whatever is selected, and selects the new item.
    add("Van Delta");
    EXPECT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Beta", "Coach Gamma", "Van Delta"}));
    EXPECT_EQ(ed->ListBox2->currentRow(), 3);
    // Van Delta was added at row 3 and is selected, so one move left puts it at row 2, ahead of
    // Coach Gamma.
    click(ed->UpSpdBtn);
    EXPECT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Beta", "Van Delta", "Coach Gamma"}));
    EXPECT_TRUE(ed->UndoBtn->isEnabled());
    // Nothing is written before the train is left.
    EXPECT_EQ(trainBytes("Trains", "Alpha Express"), kAlpha);

    // Choosing another train is what triggers the write. The expected bytes keep the speed, the
    // directions and the comment, take the new item order, and turn OKMidden from 0 to 1.
    loadTrain("Zeta Goods");
    EXPECT_EQ(trainBytes("Trains", "Alpha Express"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=1", "ToRight=0", "Speed=120", "Loco Alpha",
                     "Coach Beta", "Van Delta", "Coach Gamma", "*Morning run"}));
    EXPECT_EQ(composition(), (QList<QByteArray>{"Van Delta"}));
    // Loading alone must leave a file as it was, byte for byte.
    EXPECT_EQ(trainBytes("Trains", "Zeta Goods"), kZeta);
}

TEST_F(EditorEditing, RemoveAndMoveFollowTheirSelectionRules) {
    struct Case {
        const char *what;
        int selected;
        // The handler is called through a member pointer and not by a click, because Qt ignores
        // clicks on a disabled button. That way the last two cases show that the handlers
        // themselves do nothing at the ends of the list.
        void (TForm7::*action)();
        QList<QByteArray> after;
        // After a removal the selection keeps its row, or falls back to the new last row: removing
        // row 2 of three selects row 1. After a move it follows the item, so moving row 0 right
        // selects row 1.
        int selectedAfter;
    } cases[] = {
        {"remove the last", 2, &TForm7::RemSpdBtnClick, {"Loco Alpha", "Coach Beta"}, 1},
        {"remove the first", 0, &TForm7::RemSpdBtnClick, {"Coach Beta", "Coach Gamma"}, 0},
        {"remove the middle", 1, &TForm7::RemSpdBtnClick, {"Loco Alpha", "Coach Gamma"}, 1},
        {"move the last left", 2, &TForm7::UpSpdBtnClick, {"Loco Alpha", "Coach Gamma", "Coach Beta"}, 1},
        {"move the first right", 0, &TForm7::DownSpdBtnClick, {"Coach Beta", "Loco Alpha", "Coach Gamma"}, 1},
        {"move the first left", 0, &TForm7::UpSpdBtnClick, {"Loco Alpha", "Coach Beta", "Coach Gamma"}, 0},
        {"move the last right", 2, &TForm7::DownSpdBtnClick, {"Loco Alpha", "Coach Beta", "Coach Gamma"}, 2},
    };
    open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // From the second case on, this chooses the train that is already loaded. The cases
        // without effect still expect a clear CompositionChanged, so the undo and this reload
        // together must leave no trace of the cases before.
        loadTrain("Alpha Express");
        clickRow(ed->ListBox2, c.selected);
        // Move left is never offered for the first item, nor Move right for
        // the last.
        EXPECT_EQ(ed->UpSpdBtn->isEnabled(), c.selected > 0);
        EXPECT_EQ(ed->Moveleft1->isEnabled(), c.selected > 0);
        EXPECT_EQ(ed->DownSpdBtn->isEnabled(), c.selected < 2);
        EXPECT_EQ(ed->Moveright1->isEnabled(), c.selected < 2);
        (ed.get()->*c.action)();
        EXPECT_EQ(composition(), c.after);
        EXPECT_EQ(ed->ListBox2->currentRow(), c.selectedAfter);
        // The marks run parallel to the items, so an edit has to keep both the same length.
        EXPECT_EQ(marks().size(), c.after.size());
        const QList<QByteArray> original{"Loco Alpha", "Coach Beta", "Coach Gamma"};
        // A move that changes nothing must not leave an undo step or flag the train as changed.
        if (c.after == original) {
            EXPECT_FALSE(ed->UndoBtn->isEnabled());
            EXPECT_FALSE(ed->CompositionChanged);
            continue;
        }
        click(ed->UndoBtn);
        // This is an assertion and not an expectation because the next case starts from the
        // restored order; going on with a wrong one would only produce misleading failures.
        ASSERT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Beta", "Coach Gamma"}));
    }
}

TEST_F(EditorEditing, RemovingTheOnlyItemLeavesNothingSelectedAndLeavingDeletesTheTrain) {
    train("Trains", "Single", lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Coach Beta"}));
    open();
    loadTrain("Single");
    click(ed->RemSpdBtn);
    EXPECT_TRUE(composition().isEmpty());
    EXPECT_EQ(ed->ListBox2->currentRow(), -1);
    EXPECT_FALSE(ed->RemSpdBtn->isEnabled());
    EXPECT_FALSE(ed->SaveAsBtn->isEnabled());
    // Emptying the train does not touch its file yet; the deletion comes when the train is left,
    // just as the writing of an edit does.
    EXPECT_TRUE(trainExists("Trains", "Single"));
    loadTrain("Zeta Goods");
    EXPECT_FALSE(trainExists("Trains", "Single"));
    // Three trains were listed, so the count of 2 shows that the deleted one has also gone from
    // the box, while the newly chosen one stays current.
    EXPECT_EQ(ed->TrainsCmbBox->count(), 2);
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Zeta Goods");
    EXPECT_EQ(composition(), (QList<QByteArray>{"Van Delta"}));
}

TEST_F(EditorEditing, UnknownWagonsAndForeignPicturesAreMarkedWithoutAnyErrorBox) {
    // A picture that is a PNG under a bitmap's name, and a name the catalogue
    // does not have.
    inst->addWagon("odd1.wgn", "NAAM=Odd Epsilon\r\nBITMAP=odd1.BMP\r\n");
    // The same image is stored later as a proper bitmap, so the file format is the one thing that
    // changes between faulty and sound.
    const QByteArray png = pngBytes(wagonPicture(30, 20, qRgb(9, 9, 9)));
    inst->addPictureFile("odd1.BMP", png);
    train("Trains", "Mixed",
          lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Loco Alpha", "Odd Epsilon",
                 "Ghost Omega", "Coach Beta"}));
    open();
    loadTrain("Mixed");
    EXPECT_EQ(marks(), (QList<QByteArray>{"", "E", "E", ""}));
    EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 2");
    // Selecting a row shows its item, so this walk displays both faulty items and checks that
    // showing them raises no box either.
    for (int row : {1, 2, 3, 0})
        clickRow(ed->ListBox2, row);
    add("Odd Epsilon");
    EXPECT_EQ(marks().last(), "E");
    // The count is of items, not of different wagons: Odd Epsilon now occurs twice and Ghost Omega
    // once, which makes 3.
    EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 3");
    EXPECT_EQ(errorBoxes(), 0) << str(rec.texts().join("|"));
    // The item information of an item the catalogue lacks is empty.
    clickRow(ed->ListBox2, 0);
    EXPECT_EQ(ed->CompositionItemInfo.Name, "Loco Alpha");
    clickRow(ed->ListBox2, 2);
    // The item information is reset to its defaults, yet the name label still shows the name from
    // the train file, so the user can see which wagon is unknown.
    EXPECT_EQ(ed->CompositionItemInfo, WagonInfo{});
    EXPECT_EQ(ed->TrainName->text(), "Ghost Omega");

    // A picture that becomes sound on disk is seen at the next edit.
    inst->addPicture("odd1.BMP", wagonPicture(30, 20, qRgb(9, 9, 9)), {24});
    // Row 2, Ghost Omega, is the selected one. Removing it leaves Loco Alpha, Odd Epsilon, Coach
    // Beta and Odd Epsilon; with the repaired picture all four marks are clear, and the label is
    // empty instead of showing a zero.
    click(ed->RemSpdBtn);
    EXPECT_EQ(marks(), (QList<QByteArray>{"", "", "", ""}));
    EXPECT_EQ(ed->ErrorLbl2->text(), "");
}

TEST_F(EditorEditing, TheErrorCountAndTheMarksComeFromOneRule) {
    // Pictures that exist but hold nothing or a PNG, one that is missing, a
    // sound one between them.
    inst->addWagon("empty1.wgn", "NAAM=Empty Iota\r\nBITMAP=empty1.BMP\r\n");
    inst->addPictureFile("empty1.BMP", QByteArray(""));
    inst->addWagon("gone1.wgn", "NAAM=Gone Kappa\r\nBITMAP=gone1.BMP\r\n");
    inst->addWagon("png1.wgn", "NAAM=Png Lambda\r\nBITMAP=png1.BMP\r\n");
    const QByteArray png = pngBytes(wagonPicture(30, 20, qRgb(9, 9, 9)));
    inst->addPictureFile("png1.BMP", png);
    train("Trains", "Faulty",
          lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Empty Iota", "Loco Alpha",
                 "Gone Kappa", "Png Lambda"}));
    open();
    loadTrain("Faulty");
    // A 0-byte picture is an empty picture that loads; the missing one and
    // the PNG are faulty. Each item shown, in either order, and an edit
    // change neither the marks nor the count.
    const QList<QByteArray> want{"", "", "E", "E"};
    // Showing an item reads its picture, so both orders are tried to make sure that what was shown
    // earlier does not influence a mark.
    for (const QList<int> &order : {QList<int>{0, 1, 2, 3}, QList<int>{3, 2, 1, 0}}) {
        for (int row : order) {
            clickRow(ed->ListBox2, row);
            EXPECT_EQ(marks(), want) << row;
            EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 2") << row;
            // The picture area says the same of the item shown.
            EXPECT_EQ(ed->ErrorLbl->isVisibleTo(ed.get()), marks()[row] == "E") << row;
        }
    }
    EXPECT_EQ(errorBoxes(), 0) << str(rec.texts().join("|"));
    // The rows drawn in the error colour are the marked ones.
    const QImage rows = ed->ListBox2->viewport()->grab().toImage();
    const QRgb red = PictureAreaWidget::toQColor(fresh.list.settings.ErrorColors[0]).rgb();
    // Both colours are accepted so that a marked row is recognised whether or not it is selected.
    // The walk above ended on row 0, which is a sound item.
    const QRgb redSelected = PictureAreaWidget::toQColor(fresh.list.settings.ErrorColors[1]).rgb();
    QList<QByteArray> drawnRed;
    for (int row = 0; row < ed->ListBox2->count(); ++row) {
        const QRect r = ed->ListBox2->visualItemRect(ed->ListBox2->item(row));
        bool isRed = false;
        // One pixel of the exact colour is enough, and the search stops there; the edges of drawn
        // text may be blended with the background and match neither colour.
        for (int y = r.top(); y <= r.bottom() && !isRed; ++y)
            for (int x = r.left(); x <= r.right() && !isRed; ++x) {
                const QRgb c = rows.pixel(x, y);
                isRed = c == red || c == redSelected;
            }
        drawnRed.append(isRed ? "E" : "");
    }
    EXPECT_EQ(drawnRed, marks());
    add("Png Lambda");
    add("Empty Iota");
    // The two added items bring one new fault, the PNG, so six items give three errors.
    EXPECT_EQ(marks(), (QList<QByteArray>{"", "", "E", "E", "E", ""}));
    EXPECT_EQ(ed->ErrorLbl2->text(), "Errors: 3");
}

TEST_F(EditorEditing, WagonNamesThatATrainFileCannotHoldAreRefused) {
    wagon("eq1", "Coach=First");
    // In a train file a line with "=" is a setting and a line starting with "*" is the comment, so
    // neither name could be read back as a wagon.
    wagon("star1", "*Starred coach");
    open();
    loadTrain("Zeta Goods");
    for (const char *name : {"Coach=First", "*Starred coach"}) {
        SCOPED_TRACE(name);
        // The record is cleared for each name so that the size of 1 below counts the box of this
        // attempt alone.
        rec.boxes.clear();
        add(name);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].kind, RecordedMessage::Information);
        // Both names get a message that mentions "=", including the one whose trouble is the star.
        EXPECT_TRUE(rec.boxes[0].text.contains("\"=\""));
    }
    EXPECT_EQ(composition(), (QList<QByteArray>{"Van Delta"}));
    EXPECT_FALSE(ed->CompositionChanged);

    // The available list draws them in the faulty colour (red).
    ed->ListBox1->clearSelection();
    const QImage shot = ed->ListBox1->viewport()->grab().toImage();
    // This check takes any clearly red pixel instead of an exact colour. The row is clipped to the
    // image so that a partly visible row does not lead to reads outside it.
    auto redInRow = [&](int row) {
        const QRect r = ed->ListBox1->visualItemRect(ed->ListBox1->item(row)).intersected(shot.rect());
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (const QColor p = shot.pixelColor(x, y); p.red() > 160 && p.green() < 90 && p.blue() < 90)
                    return true;
        return false;
    };
    const int eq = ed->ListBox1->row(ed->ListBox1->findItems("Coach=First", Qt::MatchExactly).value(0));
    const int star = ed->ListBox1->row(ed->ListBox1->findItems("*Starred coach", Qt::MatchExactly).value(0));
    // The sound wagon is the control: without it, red found in the other two rows could come from
    // something drawn in all rows.
    const int sound = ed->ListBox1->row(ed->ListBox1->findItems("Van Delta", Qt::MatchExactly).value(0));
    EXPECT_TRUE(redInRow(eq));
    EXPECT_TRUE(redInRow(star));
    EXPECT_FALSE(redInRow(sound));
}

TEST_F(EditorEditing, ChoosingTheChangedTrainAgainSavesItAndKeepsItLoaded) {
    open();
    loadTrain("Alpha Express");
    add("Van Delta");
    loadTrain("Alpha Express");
    EXPECT_EQ(trainBytes("Trains", "Alpha Express"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=1", "ToRight=0", "Speed=120", "Loco Alpha",
                     "Coach Beta", "Coach Gamma", "Van Delta", "*Morning run"}));
    // The flag stays set after this save, so it must not be read as "not yet written".
    EXPECT_TRUE(ed->CompositionChanged);
    EXPECT_EQ(composition().size(), 4);
}

TEST_F(EditorEditing, AMissingFileReadsAsEmptyAndLeavingItDeletesNothingElsewhere) {
    train("Trains", "Lost", kZeta);
    // A train of the same name in another directory is the bait: it must survive what happens to
    // the one in Trains.
    train("Person", "Lost", lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Van Delta"}));
    const QByteArray personLost = trainBytes("Person", "Lost");
    open();
    loadTrain("Alpha Express");
    QTest::mouseClick(ed->PersonChkBx, Qt::LeftButton);
    ASSERT_TRUE(ed->PersonChkBx->isChecked());
    // The file goes after the editor has listed it, so the name can still be chosen although there
    // is nothing to read.
    QFile::remove(trainPath("Trains", "Lost"));
    loadTrain("Lost");
    EXPECT_TRUE(composition().isEmpty());
    // The Person tick set while Alpha Express was loaded must not carry over to Lost. Lost is now
    // empty, an empty train is deleted on leaving, and Person holds a file of the same name.
    EXPECT_TRUE(ed->TrainsChkBx->isChecked());
    EXPECT_FALSE(ed->PersonChkBx->isChecked());
    EXPECT_FALSE(ed->SpecialChkBx->isChecked());
    loadTrain("Zeta Goods");
    EXPECT_EQ(trainBytes("Person", "Lost"), personLost);
    EXPECT_EQ(errorBoxes(), 0);
}

TEST_F(EditorEditing, AMissingDirectoryIsReportedAndTheEditorStaysInItsDirectory) {
    QDir(inst->path("Kivo/Special")).removeRecursively();
    open();
    loadTrain("Alpha Express");
    add("Van Delta");
    // The order matters here: the current train is left and saved first, then the listing fails,
    // and the editor falls back to Trains with its two trains.
    chooseDir("Special");
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Trains");
    EXPECT_EQ(ed->DirCmbBox->currentText(), "Trains");
    EXPECT_EQ(ed->TrainsCmbBox->count(), 2);
    // The train was left (and written) before the listing failed.
    EXPECT_EQ(trainBytes("Trains", "Alpha Express").count("Van Delta"), 1);
    chooseDir("Person");
    // The count of boxes is a running total, so 1 means no new error: a directory that exists but
    // holds no trains is an ordinary empty listing.
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Person");
    EXPECT_EQ(ed->TrainsCmbBox->count(), 0);
}

TEST_F(EditorEditing, EmptyCatalogueOpensAndLoadsSelectingNothing) {
    for (const char *f : {"loco1", "coach1", "coach2", "van1"}) {
        QFile::remove(inst->path(QStringLiteral("Kivo/Trains/%1.wgn").arg(f)));
    }
    open();
    loadTrain("Alpha Express");
    EXPECT_EQ(ed->ListBox1->count(), 0);
    EXPECT_EQ(ed->ListBox1->currentRow(), -1);
    // Without a catalogue each item of the train is an unknown wagon, so all three are marked, and
    // still no box appears.
    EXPECT_EQ(marks(), (QList<QByteArray>{"E", "E", "E"}));
    EXPECT_EQ(errorBoxes(), 0);
}

// The parameter comes from WithParamInterface because the fixture already derives from the test
// base class; TestWithParam would bring in a second one.
class WaysOut : public EditorEditing, public ::testing::WithParamInterface<int> {};

TEST_P(WaysOut, KeepTheEditsAndShowTheMainWindow) {
    // The main window has to exist before the editor opens, since opening hides it and each way
    // out must show it again.
    auto *main = new TForm2;
    main->show();
    open();
    EXPECT_FALSE(main->isVisible());
    loadTrain("Zeta Goods");
    add("Coach Gamma");
    clickRow(ed->ListBox2, 0);
    switch (GetParam()) {
    case 0:
        click(ed->OKBtn);
        break;
    case 1:
        ed->close();
        break;
    case 2:
        QTest::keyClick(ed->ListBox2, Qt::Key_Return);
        break;
    case 3:
        // The keypad key is Key_Enter and not Key_Return, and in a text memo either would normally
        // insert a line break; here it has to leave the editor and add nothing to the comment.
        QTest::keyClick(ed->CommentMemo, Qt::Key_Enter, Qt::KeypadModifier);
        break;
    }
    EXPECT_FALSE(ed->isVisible());
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(trainBytes("Trains", "Zeta Goods"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Van Delta", "Coach Gamma"}));
    // The next opening starts without a train and writes nothing.
    EXPECT_TRUE(ed->CurrentTrainName.isEmpty());
    // With the file deleted while no train is loaded, it could reappear only through a stray write
    // during the next opening.
    QFile::remove(trainPath("Trains", "Zeta Goods"));
    open();
    EXPECT_FALSE(trainExists("Trains", "Zeta Goods"));
    // The editor goes before the main window because leaving it shows that window. The global
    // pointer is cleared last so that later tests do not find a deleted form.
    ed.reset();
    delete main;
    forms().Form2 = nullptr;
}
// These values must match the cases of the switch; one without a case would leave the editor open
// and fail the test.
INSTANTIATE_TEST_SUITE_P(OkCloseEnterKeypad, WaysOut, ::testing::Values(0, 1, 2, 3));

TEST_F(EditorEditing, EscapeClosesNothingAndAFailedWriteKeepsTheEditorOpen) {
    open();
    loadTrain("Zeta Goods");
    add("Coach Gamma");
    QTest::keyClick(ed->ListBox2, Qt::Key_Escape);
    EXPECT_TRUE(ed->isVisible());
    // The file cannot be replaced: a directory stands in its place.
    QFile::remove(trainPath("Trains", "Zeta Goods"));
    // Replacing a file fails where a directory has its name, which gives a write error without
    // relying on file permissions.
    QDir().mkpath(trainPath("Trains", "Zeta Goods"));
    click(ed->OKBtn);
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(composition(), (QList<QByteArray>{"Van Delta", "Coach Gamma"}));
    QDir().rmdir(trainPath("Trains", "Zeta Goods"));
    // The second attempt must succeed with the edit intact. The old file is gone by now, so the
    // bytes can come only from what the editor kept in memory.
    click(ed->OKBtn);
    EXPECT_FALSE(ed->isVisible());
    EXPECT_EQ(trainBytes("Trains", "Zeta Goods"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1", "Van Delta", "Coach Gamma"}));
}

TEST_F(EditorEditing, AFailedWriteWhenSwitchingTrainsKeepsTheTrainChosen) {
    open();
    loadTrain("Zeta Goods");
    add("Coach Gamma");
    QFile::remove(trainPath("Trains", "Zeta Goods"));
    QDir().mkpath(trainPath("Trains", "Zeta Goods"));
    loadTrain("Alpha Express");
    EXPECT_EQ(errorBoxes(), 1);
    EXPECT_EQ(ed->CurrentTrainName, "Zeta Goods");
    // The box had already been moved to Alpha Express by the choice, so it has to be set back to
    // the train that is still loaded.
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Zeta Goods");
    EXPECT_EQ(composition(), (QList<QByteArray>{"Van Delta", "Coach Gamma"}));
}

TEST_F(EditorEditing, KeyboardChoiceInTheListsRunsTheirHandlersAndRightClickKeepsTheSelection) {
    open();
    loadTrain("Alpha Express");
    ed->ListBox2->setFocus();
    QTest::keyClick(ed->ListBox2, Qt::Key_Down);
    EXPECT_EQ(ed->ListBox2->currentRow(), 1);
    EXPECT_EQ(ed->CompositionItemInfo.Name, "Coach Beta");
    EXPECT_TRUE(ed->UpSpdBtn->isEnabled());
    // The picture's hint: the wagon has no description, so its name, then
    // the picture file and its facts.
    EXPECT_EQ(str(ed->Image1->toolTip()), "Coach Beta\nPicture file: coach1.BMP, 40 x 20 x 24 bpp");
    // The click goes to the viewport because visualItemRect gives viewport coordinates. Row 2 is
    // clicked while row 1 is selected, and row 1 must stay current.
    QTest::mouseClick(ed->ListBox2->viewport(), Qt::RightButton, {},
                      ed->ListBox2->visualItemRect(ed->ListBox2->item(2)).center());
    EXPECT_EQ(ed->ListBox2->currentRow(), 1);
}

} // namespace

namespace {

TEST_F(EditorEditing, ATrainWithoutItemsOrWithoutItsFileShowsNoWagonOfTheTrainBefore) {
    struct Case {
        const char *what;
        bool fileGone; // listed, then removed on disk before it is chosen
    } cases[] = {{"an empty train file", false}, {"a train file gone", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The train is written anew for each case because the first one ends by leaving an empty
        // train, which deletes its file.
        train("Trains", "Middle Empty", "");
        open();
        loadTrain("Alpha Express");
        // Alpha Express must really show a wagon first; otherwise the checks below would pass with
        // nothing left over to clear.
        ASSERT_TRUE(ed->Image1->isVisibleTo(ed.get()));
        ASSERT_FALSE(ed->CompositionItemInfo.Name.isEmpty());
        if (c.fileGone)
            QFile::remove(trainPath("Trains", "Middle Empty"));
        loadTrain("Middle Empty");
        EXPECT_TRUE(composition().isEmpty());
        EXPECT_FALSE(ed->Image1->isVisibleTo(ed.get()));
        EXPECT_FALSE(ed->ErrorLbl->isVisibleTo(ed.get()));
        EXPECT_EQ(ed->CompositionItemInfo, WagonInfo{});
        EXPECT_FALSE(ed->Image1->toolTip().contains("loco1")) << str(ed->Image1->toolTip());
        // OK closes the editor, so the next case can open it again from a state without a train.
        click(ed->OKBtn);
    }
}

} // namespace
