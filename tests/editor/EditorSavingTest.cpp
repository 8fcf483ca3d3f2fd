// Saving, naming and removing trains through the real editor and train-name
// dialog, checked on the files of all three train directories.
#include "EditorFixture.h"

#include "editor/TrainNames.h"

#include <QMenu>
#include <QPlainTextEdit>

#include <functional>

using namespace kivo;
using namespace kivo::test;

namespace {

// River as SetUp writes it to Trains. Several tests compare the file with these exact bytes to
// show that it was left alone, so a changed value here also changes the expectations spelled out
// in the tests. The line starting with "*" is the train's comment: typing "Old " in the memo turns
// it into "*Old River line".
const QByteArray kRiver = lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=0", "ToRight=1", "Speed=90",
                                 "Loco Alpha", "Coach Beta", "*River line"});
// Differs from kRiver in its flags and has no speed, comment or second wagon, so a copy read from
// or written to the wrong directory shows up in a comparison.
const QByteArray kRiverSpecial = lines({"OKVoor=0", "OKMidden=0", "OKAchter=1", "ToLeft=1", "ToRight=1", "Loco Alpha"});
// Flags in the form that a save into Person gives back unchanged; the test that saves Shuttle
// under a second name expects exactly these bytes again.
const QByteArray kRiverPerson = lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Coach Beta"});

// Each test starts with two wagons and two trains in Trains, which the list shows as Harbour, then
// River. The neighbour and count expectations, such as "(2/2)" for River, rest on that order and
// number. Tests normally write their extra files first, call open(), drive the real widgets and
// then compare the files. A train is written or deleted when it is left, so many tests load
// another train or choose another directory just to trigger that.
class EditorSaving : public EditorFixture {
  protected:
    // Everything here is on disk before a test calls open(), so the editor finds both trains when
    // it fills its list.
    void SetUp() override {
        EditorFixture::SetUp();
        wagon("loco1", "Loco Alpha");
        wagon("coach1", "Coach Beta");
        train("Trains", "River", kRiver);
        // Harbour has neither speed nor comment and holds the same wagon twice. It can run both
        // ways, so a test can take away the right and still leave a train that moves.
        train("Trains", "Harbour",
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Coach Beta", "Coach Beta"}));
    }
};

// New writes a file of zero bytes at once, so the name is taken and listed while the train is
// still being composed. A train left without a wagon is not kept.
TEST_F(EditorSaving, NewWithAFreshNameCreatesAnEmptyTrainThatLeavingDeletesAgain) {
    open();
    answerName("Canal");
    click(ed->NewBtn);
    EXPECT_EQ(trainBytes("Trains", "Canal"), QByteArray(""));
    EXPECT_EQ(ed->CurrentTrainName, "Canal");
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Canal");
    EXPECT_TRUE(ed->ListBox1->isEnabled());
    // Choosing another train leaves Canal, and as it has no wagons its file goes. The list must
    // then still end on River, although the removal of Canal's row shifts the rows behind it.
    loadTrain("River");
    EXPECT_FALSE(trainExists("Trains", "Canal"));
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "River");
    EXPECT_EQ(ed->CurrentTrainName, "River");
}

// Choosing the loaded train again also counts as leaving it. For an empty train that deletes the
// very file about to be loaded, so the editor has to load whatever the list shows in its place.
// With Harbour, Heath and River, Heath is row 1; once it is gone, River moves up to row 1 and is
// loaded as "(2/2)".
TEST_F(EditorSaving, ChoosingTheLoadedEmptyTrainAgainLoadsWhatTheListShowsOnceItIsDeleted) {
    struct Case {
        const char *what;
        bool onlyTrain;        // the empty train is the directory's only one
        const char *neighbour; // what the list shows after the delete; "" for none
    } cases[] = {
        {"between two trains", false, "River"},
        {"the only train", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // This case has to come last, because it deletes the two trains that the first case needs
        // as neighbours.
        if (c.onlyTrain) {
            QFile::remove(trainPath("Trains", "River"));
            QFile::remove(trainPath("Trains", "Harbour"));
        }
        open();
        answerName("Heath");
        click(ed->NewBtn);
        ASSERT_TRUE(trainExists("Trains", "Heath"));
        loadTrain("Heath");
        EXPECT_FALSE(trainExists("Trains", "Heath"));
        EXPECT_EQ(str(ed->TrainsCmbBox->currentText()), c.neighbour);
        EXPECT_EQ(str(ed->CurrentTrainName), c.neighbour);
        // The title must not keep the name of the deleted train in either case.
        EXPECT_EQ(ed->windowTitle().contains("Heath"), false) << str(ed->windowTitle());
        if (c.onlyTrain) {
            // With no train to fall back on, the editor returns to its state without a train:
            // composition list disabled and a title without a train part.
            EXPECT_FALSE(ed->ListBox2->isEnabled());
            EXPECT_EQ(str(ed->windowTitle()), "Train editor");
        } else {
            EXPECT_EQ(str(ed->windowTitle()), "Train editor -  - current train: River   (2/2)");
            EXPECT_EQ(composition(), (QList<QByteArray>{"Loco Alpha", "Coach Beta"}));
            // Editing on and leaving writes the neighbour, never the deleted train.
            add("Loco Alpha");
            // Loading Harbour leaves River, which the added wagon has changed, so River is written
            // now. Had the editor kept the old name, Heath would reappear on disk here.
            loadTrain("Harbour");
            EXPECT_FALSE(trainExists("Trains", "Heath"));
            EXPECT_TRUE(trainBytes("Trains", "River").contains("Loco Alpha\r\nCoach Beta\r\nLoco Alpha\r\n"));
        }
        // Ends this pass's editor, as the next pass opens it again on a changed set of files.
        click(ed->OKBtn);
    }
}

// When the name is taken, New asks first and then creates the empty train in a directory that does
// not hold the name yet: Special if only Trains has it, Person if Trains and Special have it. If
// all three hold it, the file in Trains is replaced. The editor then moves to the directory it
// wrote to.
TEST_F(EditorSaving, NewWithATakenNamePicksTheDirectoryThatLacksIt) {
    struct Case {
        const char *what;
        QList<QByteArray> holding; // directories that hold "Delta" already
        const char *created;       // where the empty file appears
    } cases[] = {
        {"only in Trains", {"Trains"}, "Special"},
        {"in Trains and Special", {"Trains", "Special"}, "Person"},
        {"in all three", {"Trains", "Special", "Person"}, "Trains"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Delta is put back to the state the case describes, since the pass before left an empty
        // file in one of the directories. Each copy holds its directory's name as a line, so that
        // a swapped copy would be noticed.
        for (const QByteArray &dir : {QByteArray("Trains"), QByteArray("Special"), QByteArray("Person")}) {
            QFile::remove(trainPath(dir, "Delta"));
            if (c.holding.contains(dir))
                train(dir, "Delta", "Coach Beta\r\n" + dir + "\r\n");
        }
        // The pass before moved the current directory, for example to Special, so it is set back
        // before the editor opens.
        fresh.list.CurrentTrainDir = "Trains";
        open();
        rec.boxes.clear();
        // A single Yes, for the one question expected below.
        rec.answers = {true};
        answerName("Delta");
        click(ed->NewBtn);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(str(rec.boxes[0].text), "The train Delta already exists in at least one\n"
                                          "of the directories Person, Special or Trains.\n"
                                          "Are you sure you want to continue?");
        EXPECT_EQ(trainBytes(c.created, "Delta"), QByteArray(""));
        // Both the stored directory and the box that shows it have to follow the new file.
        EXPECT_EQ(str(fresh.list.CurrentTrainDir), c.created);
        EXPECT_EQ(str(toAnsi(ed->DirCmbBox->currentText())), c.created);
        EXPECT_EQ(ed->CurrentTrainName, "Delta");
        // The other copies stay as they were. In the third case Trains is skipped, because its
        // copy is the one that was replaced by the empty file.
        for (const QByteArray &dir : c.holding)
            if (dir != c.created)
                EXPECT_EQ(trainBytes(dir, "Delta"), "Coach Beta\r\n" + dir + "\r\n");
        click(ed->OKBtn);
    }
}

// New leaves the loaded train before it asks for a name. Cancelling therefore ends with no train
// loaded and the wagon list disabled, yet without any change on disk.
TEST_F(EditorSaving, NewCancelledOrAnsweredNoChangesNothing) {
    open();
    loadTrain("River");
    const auto before = tree();
    cancelName();
    click(ed->NewBtn);
    EXPECT_TRUE(ed->CurrentTrainName.isEmpty());
    EXPECT_FALSE(ed->ListBox1->isEnabled());
    EXPECT_EQ(tree(), before);
    // River exists in Trains, so the name leads to the question. Yes would have created an empty
    // River in Special and moved the editor there; after No the directory has to stay Trains.
    rec.answers = {false};
    answerName("River");
    click(ed->NewBtn);
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Trains");
}

// The rule is tested twice: directly through checkTrainName, and then through the dialog with both
// commands that ask for a name, to show that neither gets past it to the disk.
TEST_F(EditorSaving, BadNamesAreRefusedInTheDialogAndTouchNoFile) {
    // The names fall into groups: empty or blank, path separators and other characters Windows
    // forbids, control characters, dots alone, ".trn" inside the name in upper or lower case,
    // Windows device names with or without an extension, letters outside the Western Windows code
    // page, and names that are too long. In the two-byte case 126 letters of 2 bytes make 252, and
    // the 4 of ".trn" bring it to 256.
    const QString names[] = {"", "   ", "a\\b", "../up", "c:d", "st*r", "q?", "say\"hi\"", "<x>", "p|q", "tab\there",
                             ".", "..", "x.TRN", "y.trn.z", "CON", "con.txt", "Lpt9", "COM1 .a", "NUL", "aux",
                             QString(QChar(0x0100)) + "ok", QString::fromUtf8("\u0142\u00f3d\u017a"),
                             QString(260, QChar('w')),
                             // 252 bytes on disk: with ".trn" beyond a file name's 255.
                             QString(126, QChar(0xC4)), "line\nfeed", "carriage\rreturn",
                             QString("unit") + QChar(31) + "sep", QString("bell") + QChar(7), QString(QChar(127))};
    for (const QString &n : names)
        EXPECT_NE(checkTrainName(n), TrainNameFault::None) << str(n);
    // Near misses that must stay allowed: "con2" and "COM0" are no device names in this check, a
    // dot inside a name or a leading space is fine, and the umlaut and the euro sign exist in the
    // Western Windows code page.
    for (const QString &n : {QString("Nice train"), QString("G\u00fcterzug"), QString("con2"), QString("COM0"),
                             QString("a.b"), QString(" lead"), QString("\u20AC uro")})
        EXPECT_EQ(checkTrainName(n), TrainNameFault::None) << str(n);

    open();
    loadTrain("River");
    add("Coach Beta");
    // Taken after the wagon was added but before River is left, so River still has its old
    // contents in this snapshot.
    const auto before = tree();
    for (const QString &n : names) {
        SCOPED_TRACE(str(n));
        for (QPushButton *command : {ed->NewBtn, ed->SaveAsBtn}) {
            rec.boxes.clear();
            // New leaves and clears the train first: each command gets one.
            loadTrain(command == ed->NewBtn ? "Harbour" : "River");
            answerName(n);
            click(command);
            ASSERT_GE(rec.boxes.size(), 1u);
            // The last box is the one that counts, so the test does not depend on whether leaving
            // a train has already shown another.
            EXPECT_EQ(rec.boxes.back().kind, RecordedMessage::Information);
            EXPECT_EQ(str(rec.boxes.back().text), "This name cannot be the name of a train file.");
        }
    }
    // Leaving the trains rewrote River with the added wagon, nothing else.
    auto after = tree();
    // Only the file names are compared, because River's contents are expected to differ. A refused
    // name that reached the disk would appear as an extra key.
    EXPECT_EQ(after.keys(), before.keys());
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Trains");
}

// The checked boxes decide where Save as writes. If the current directory is not among them, the
// editor follows the train to the directory that was written.
TEST_F(EditorSaving, SaveAsIntoSpecialOnlyMovesTheEditorThere) {
    open();
    loadTrain("River");
    // Checking Special takes the check away from Trains, so this one click makes Special the only
    // target.
    QTest::mouseClick(ed->SpecialChkBx, Qt::LeftButton);
    ASSERT_FALSE(ed->TrainsChkBx->isChecked());
    answerName("Estuary");
    click(ed->SaveAsBtn);
    // The copy in Special differs from River in one flag: OKMidden goes from 1 to 0, while speed,
    // wagons and comment are carried over.
    EXPECT_EQ(trainBytes("Special", "Estuary"), lines({"OKVoor=1", "OKMidden=0", "OKAchter=1", "ToLeft=0", "ToRight=1",
                                                       "Speed=90", "Loco Alpha", "Coach Beta", "*River line"}));
    EXPECT_FALSE(trainExists("Trains", "Estuary"));
    // Save as first left River, which was changed: it went into Special too.
    EXPECT_EQ(trainBytes("Trains", "River"), kRiver);
    EXPECT_TRUE(trainExists("Special", "River"));
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Special");
    EXPECT_EQ(ed->DirCmbBox->currentText(), "Special");
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Estuary");
    // After Save as the title ends with the name, without the "(1/2)" kind of count that loading a
    // train adds.
    EXPECT_EQ(ed->windowTitle(), "Train editor -  - current train: Estuary");
}

// With no directory checked the save still needs a target. It takes the directory the train was
// loaded from, and checks that box again so that the window shows where the file went.
TEST_F(EditorSaving, SaveAsWithNoBoxCheckedWritesIntoTheTrainsOwnDirectory) {
    train("Person", "Shuttle", kRiverPerson);
    open();
    chooseDir("Person");
    loadTrain("Shuttle");
    // Loading from Person has checked this box, so the click clears it.
    QTest::mouseClick(ed->PersonChkBx, Qt::LeftButton);
    ASSERT_FALSE(ed->PersonChkBx->isChecked());
    answerName("Shuttle Two");
    click(ed->SaveAsBtn);
    EXPECT_TRUE(ed->PersonChkBx->isChecked());
    // The same bytes under a new name: saving within Person alters none of the flags.
    EXPECT_EQ(trainBytes("Person", "Shuttle Two"), kRiverPerson);
    EXPECT_FALSE(trainExists("Trains", "Shuttle Two"));
    EXPECT_FALSE(trainExists("Special", "Shuttle Two"));
}

// A train that cannot run to the right is refused for Person only. The other checked directory is
// still written, so the user's change is not lost with the refusal.
TEST_F(EditorSaving, PersonRuleKeepsTrainsThatCannotRunToTheRightOutOfPerson) {
    open();
    loadTrain("Harbour");
    // Unlike Special, the Person box leaves Trains checked, so both directories are targets here.
    QTest::mouseClick(ed->PersonChkBx, Qt::LeftButton);
    QTest::mouseClick(ed->ToRightChkBx, Qt::LeftButton);
    answerName("Harbour");
    // Answers the question about the existing name Harbour, which is the second of the three boxes
    // below.
    rec.answers = {true};
    click(ed->SaveAsBtn);
    // Leaving gave the message once, the save itself once more.
    ASSERT_EQ(rec.boxes.size(), 3u);
    EXPECT_EQ(str(rec.boxes[0].text), "Trains with \"Train can move to right\" not checked\n"
                                      "will not be saved into the Person directoriy!");
    EXPECT_EQ(rec.boxes[1].kind, RecordedMessage::Confirmation);
    EXPECT_EQ(rec.boxes[2].text, rec.boxes[0].text);
    EXPECT_EQ(trainBytes("Trains", "Harbour"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=0", "Coach Beta", "Coach Beta"}));
    EXPECT_FALSE(trainExists("Person", "Harbour"));
}

// Train names are compared without regard to case, as Windows does with file names. HARBOUR
// therefore means the existing Harbour.trn, which is replaced after a question and keeps its
// spelling.
TEST_F(EditorSaving, SaveAsWithANameDifferingOnlyInCaseReplacesThatFile) {
    open();
    loadTrain("Harbour");
    add("Loco Alpha");
    // Leaving Harbour writes it with the added wagon, so the file differs from its first contents
    // before Save as replaces it with River.
    loadTrain("River");
    rec.answers = {true};
    answerName("HARBOUR");
    click(ed->SaveAsBtn);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, RecordedMessage::Confirmation);
    EXPECT_FALSE(QFile::exists(inst->path("Kivo/Trains/HARBOUR.trn")));
    EXPECT_EQ(trainBytes("Trains", "Harbour"), kRiver);
    // Still two rows: the replaced train must not be listed once more under the typed spelling.
    EXPECT_EQ(ed->TrainsCmbBox->count(), 2);
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Harbour");
    EXPECT_EQ(ed->CurrentTrainName, "Harbour");
}

// Remove acts on the checked directories, not simply on the current one. The neighbour is loaded
// only if the train has gone from the current directory; otherwise the editor stays where it is.
TEST_F(EditorSaving, RemoveAsksDeletesFromTheCheckedDirectoriesAndLoadsTheNeighbour) {
    train("Special", "River", kRiverSpecial);
    train("Trains", "Zulu", lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Loco Alpha"}));
    open();
    rec.boxes.clear();
    // Without a train loaded the button is disabled; the handler says so.
    EXPECT_FALSE(ed->RemoveBtn->isEnabled());
    // The handler is called directly, since a disabled button takes no clicks.
    ed->RemoveBtnClick();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(str(rec.boxes[0].text), "No train selected!");

    loadTrain("Zulu");
    rec.boxes.clear();
    // No comes first, to show that the file survives it; the Yes that follows then works on the
    // same loaded train.
    rec.answers = {false};
    click(ed->RemoveBtn);
    EXPECT_EQ(str(rec.boxes[0].text),
              "Are you sure you want to remove the current train (Zulu) from the checked directories?");
    EXPECT_TRUE(trainExists("Trains", "Zulu"));
    rec.answers = {true};
    click(ed->RemoveBtn);
    EXPECT_FALSE(trainExists("Trains", "Zulu"));
    // The last train of the list went: the one before it is loaded.
    EXPECT_EQ(ed->CurrentTrainName, "River");
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "River");

    // Remove with the current directory's box unchecked deletes elsewhere only.
    QTest::mouseClick(ed->SpecialChkBx, Qt::LeftButton);
    rec.answers = {true};
    click(ed->RemoveBtn);
    EXPECT_FALSE(trainExists("Special", "River"));
    EXPECT_EQ(trainBytes("Trains", "River"), kRiver);
    EXPECT_EQ(ed->CurrentTrainName, "River");
}

// The list runs empty, so there is no neighbour, and the editor must go back to having no train
// instead of keeping the deleted one.
TEST_F(EditorSaving, RemovingTheOnlyTrainLeavesNoTrainLoaded) {
    QFile::remove(trainPath("Trains", "Harbour"));
    open();
    loadTrain("River");
    rec.answers = {true};
    click(ed->RemoveBtn);
    EXPECT_FALSE(trainExists("Trains", "River"));
    EXPECT_EQ(ed->TrainsCmbBox->count(), 0);
    EXPECT_TRUE(ed->CurrentTrainName.isEmpty());
    EXPECT_FALSE(ed->ListBox2->isEnabled());
}

} // namespace

namespace {

// The order matters here: the editor may switch directory only after the write has succeeded.
// Switching first would leave it showing a directory that does not hold the train.
TEST_F(EditorSaving, ADirectoryChangesOnlyOnceItsFileIsWritten) {
    // New: the name is in Trains and Special, so the empty train would go
    // into Person, which is missing.
    train("Special", "River", kRiverSpecial);
    // A file cannot be created in a directory that does not exist, which makes the write fail
    // without any change to permissions.
    QDir(inst->path("Kivo/Person")).removeRecursively();
    open();
    rec.answers = {true};
    // Has to be set before the click on New, because the name dialog runs inside that click and
    // only this function can operate it.
    whenNameDialogShows([this](TForm8 *d) {
        d->NameEdit->setText("River");
        QTest::mouseClick(d->OKBtn, Qt::LeftButton);
        // After a failed write the dialog stays open for another name, so the test has to close it
        // with Cancel.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(str(rec.boxes.back().text), "Sorry, something went wrong with saving the train.");
        QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
    });
    click(ed->NewBtn);
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Trains");
    EXPECT_EQ(ed->DirCmbBox->currentText(), "Trains");
    EXPECT_EQ(trainBytes("Trains", "River"), kRiver);
    EXPECT_EQ(trainBytes("Special", "River"), kRiverSpecial);

    // Save as into a directory whose file cannot be written.
    QDir(inst->path("Kivo/Special")).removeRecursively();
    // New has left and cleared the train, so River is loaded again for the second half.
    loadTrain("River");
    QTest::mouseClick(ed->SpecialChkBx, Qt::LeftButton);
    rec.boxes.clear();
    answerName("Brook");
    click(ed->SaveAsBtn);
    // At least one, because leaving the changed River and saving Brook both aim at the missing
    // Special.
    EXPECT_GE(errorBoxes(), 1);
    EXPECT_EQ(fresh.list.CurrentTrainDir, "Trains");
    // A failed Save as keeps the old train loaded under its old name, so the work can still be
    // saved elsewhere.
    EXPECT_EQ(ed->CurrentTrainName, "River");
    EXPECT_EQ(ed->DirCmbBox->currentText(), "Trains");
}

// Where a backslash is an ordinary character, "..\Outside.trn" is one file inside Trains. Read as
// a Windows path, the same name means Outside.trn one level up. The editor may list and load such
// a file, but writing it must be refused.
TEST_F(EditorSaving, AListedFileWhoseNameLeadsOutsideIsNeverWrittenNorDeleted) {
    // A file on disk whose name holds a Windows separator.
    {
        QFile odd(inst->path("Kivo/Trains") + "/..\\Outside.trn");
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
        odd.write(kRiver);
    }
    // Stands exactly where the name would lead if the backslash were taken as a separator.
    inst->writeFile("Kivo/Outside.trn", "outside\r\n");
    open();
    ASSERT_GE(ed->TrainsCmbBox->findText("..\\Outside"), 0);
    loadTrain("..\\Outside");
    add("Coach Beta");
    // Leaving the changed train is what would write it; the refusal shows as exactly one error
    // box.
    loadTrain("River");
    EXPECT_EQ(errorBoxes(), 1);
    QFile outside(inst->path("Kivo/Outside.trn"));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), "outside\r\n");
}

// River is loaded first so that the menus have already held a wagon's name. Bare has no wagons,
// and the name from River must not linger in either menu or in PopupItemInfo.
TEST_F(EditorSaving, WithNoItemSelectedTheMenusNameNoWagon) {
    train("Trains", "Bare", lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1"}));
    open();
    loadTrain("River");
    EXPECT_EQ(ed->TrainName->text(), "Loco Alpha");
    loadTrain("Bare");
    ed->ListBox2ContextPopup(QPoint(1, 1));
    EXPECT_FALSE(ed->TrainName0->isVisible());
    ed->LB2PopupMenu->hide();
    ed->PictScrlBxContextPopup(QPoint(1, 1));
    EXPECT_FALSE(ed->TrainName->isVisible());
    ed->PopupMenu1->hide();
    EXPECT_EQ(ed->PopupItemInfo, WagonInfo{});
}

// Each case changes a single property and no wagon, so the file is written only if that property
// by itself marks the train as changed. Choosing another directory leaves the train and triggers
// the write.
TEST_F(EditorSaving, AChangeOfOnlyABoxTheSpeedOrTheCommentIsWrittenWhenAnotherDirectoryIsChosen) {
    struct Case {
        const char *what;
        std::function<void()> change;
        QByteArray want; // River as it must be on disk afterwards
    } cases[] = {
        {"a movement box", [&] { QTest::mouseClick(ed->ToLeftChkBx, Qt::LeftButton); },
         lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=1", "ToRight=1", "Speed=90", "Loco Alpha", "Coach Beta",
                "*River line"})},
        {"the speed",
         [&] {
             // With everything selected, the typed digits replace "90" instead of being added to
             // it.
             ed->SpeedEdit->setFocus();
             ed->SpeedEdit->selectAll();
             QTest::keyClicks(ed->SpeedEdit, "75");
         },
         lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=0", "ToRight=1", "Speed=75", "Loco Alpha", "Coach Beta",
                "*River line"})},
        {"the comment",
         [&] {
             // The memo's cursor stands at the start after loading, so the text lands in front of
             // "River line".
             ed->CommentMemo->setFocus();
             QTest::keyClicks(ed->CommentMemo, "Old ");
         },
         lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=0", "ToRight=1", "Speed=90", "Loco Alpha", "Coach Beta",
                "*Old River line"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Restores River for each case, as the pass before has written its own change into the
        // file.
        train("Trains", "River", kRiver);
        open();
        loadTrain("River");
        c.change();
        chooseDir("Special");
        EXPECT_EQ(trainBytes("Trains", "River"), c.want);
        EXPECT_TRUE(ed->CurrentTrainName.isEmpty());
        click(ed->OKBtn);
    }
}

// Reloading must write first and read afterwards. The other way round would silently bring back
// the old value; here the box is still unchecked after the reload because the file already says
// OKAchter=0.
TEST_F(EditorSaving, ChoosingTheLoadedTrainAgainAfterAPropertyChangeWritesIt) {
    open();
    loadTrain("River");
    QTest::mouseClick(ed->AtRearChkBx, Qt::LeftButton);
    loadTrain("River");
    EXPECT_EQ(trainBytes("Trains", "River"), lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=0", "ToRight=1",
                                                    "Speed=90", "Loco Alpha", "Coach Beta", "*River line"}));
    EXPECT_EQ(ed->CurrentTrainName, "River");
    EXPECT_FALSE(ed->AtRearChkBx->isChecked());
}

TEST_F(EditorSaving, AnsweringNoToTheNameQuestionKeepsTheDialogOpen) {
    open();
    loadTrain("Harbour");
    const auto before = tree();
    for (QPushButton *command : {ed->NewBtn, ed->SaveAsBtn}) {
        SCOPED_TRACE(str(command->objectName()));
        // New has cleared the train in the first pass, so Save as needs Harbour loaded again.
        loadTrain("Harbour");
        rec.boxes.clear();
        rec.answers = {false};
        // Starts as false, so the test also fails if the function below is never run.
        bool stayedOpen = false;
        whenNameDialogShows([&](TForm8 *d) {
            d->NameEdit->setText("River");
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            stayedOpen = d->isVisible();
            // The typed name is kept too, so the user can alter it instead of starting over.
            EXPECT_EQ(d->NameEdit->text(), "River");
            QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
        click(command);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].kind, RecordedMessage::Confirmation);
        EXPECT_TRUE(stayedOpen);
    }
    EXPECT_EQ(tree(), before);
}

// Row 0 is a real row and must not be taken for "nothing selected". In both cases the remaining
// train ends up in row 0 and has to be loaded completely, with its wagons, name and title.
TEST_F(EditorSaving, RemovingATrainWhoseNeighbourIsTheFirstRowLoadsThatTrain) {
    struct Case {
        const char *removed, *neighbour;
        QList<QByteArray> composition;
    } cases[] = {
        {"River", "Harbour", {"Coach Beta", "Coach Beta"}}, // the last row goes: the one before, row 0
        {"Harbour", "River", {"Loco Alpha", "Coach Beta"}}, // row 0 goes: the next one moves up to it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.removed);
        // Both files are written again, since each pass deletes one of them.
        train("Trains", "River", kRiver);
        train("Trains", "Harbour",
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Coach Beta", "Coach Beta"}));
        open();
        loadTrain(c.removed);
        rec.answers = {true};
        click(ed->RemoveBtn);
        EXPECT_FALSE(trainExists("Trains", c.removed));
        EXPECT_EQ(ed->TrainsCmbBox->currentIndex(), 0);
        EXPECT_EQ(str(ed->CurrentTrainName), c.neighbour);
        EXPECT_EQ(composition(), c.composition);
        EXPECT_TRUE(ed->ListBox2->isEnabled());
        EXPECT_EQ(str(ed->windowTitle()), std::string("Train editor -  - current train: ") + c.neighbour + "   (1/1)");
        click(ed->OKBtn);
    }
}

} // namespace
