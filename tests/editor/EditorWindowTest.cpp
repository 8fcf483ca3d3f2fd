// The editor window itself: its texts in English and a translation, the
// accelerator buttons, the layout that leaves no text cut off, resizing, the
// duplicate-names warning and the pop-up menus.
#include "EditorFixture.h"

#include "tools/fixtures/LanguageFileText.h"

#include "catalogue/PictureAreaWidget.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWheelEvent>

using namespace kivo;
using namespace kivo::test;

namespace {

// Tests of the window itself. SetUp adds a language file and the train Tide, whose second wagon,
// Ghost Sigma, has no wagon file; that gives the tests one known error to look for. A test picks a
// language through openIn, examines or operates the widgets, and closes the editor with OK before
// opening it in the next language.
class EditorWindow : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        inst->writeLanguageFile(fixtures::languageFileText());
        wagon("loco1", "Loco Alpha");
        wagon("coach1", "Coach Beta");
        train("Trains", "Tide",
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=1", "ToRight=1", "Loco Alpha", "Ghost Sigma"}));
    }
    // The language is set before open(), so that the window is built with its texts.
    void openIn(const QByteArray &language) {
        fresh.list.settings.CurrentLanguage = language;
        open();
    }
};

// The small buttons beside the labels exist for their hot keys. A letter that a visible button
// already uses is not given out again, as Qt would treat the shared key as ambiguous. Which
// letters are free depends on the language, so each one has its own expectations.
TEST_F(EditorWindow, AcceleratorsTakeTheLabelsLettersUnlessAVisibleButtonHasThem) {
    struct Case {
        const char *language;
        // An empty string means that the button gets no hot key, because its label's letter is
        // taken.
        const char *listBox1, *listBox2, *speedL, *comment, *trains, *inDir;
    } cases[] = {
        // English: "Available" (A) is the Add button's, "Speed" and "Saved"
        // (S) Special's, "Comment" (C) the composition label's.
        {"English", "", "&C", "", "", "", "&i"},
        // Deutsch: "Verfügbare" (V) is the preview box's ("&Vorschau").
        {"Deutsch", "", "", "&G", "&K", "", "&i"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        openIn(c.language);
        EXPECT_EQ(str(ed->ListBox1BitBtn->text()), c.listBox1);
        EXPECT_EQ(str(ed->ListBox2BitBtn->text()), c.listBox2);
        EXPECT_EQ(str(ed->SpeedLBitBtn->text()), c.speedL);
        EXPECT_EQ(str(ed->CommentBitBtn->text()), c.comment);
        EXPECT_EQ(str(ed->TrainsBitBtn->text()), c.trains);
        EXPECT_EQ(str(ed->inDirBitBtn->text()), c.inDir);
        click(ed->OKBtn);
    }
    // Alt with the letter presses the button: Alt+I focuses the directory list.
    openIn("Deutsch");
    loadTrain("Tide");
    // Key events go to the focused widget, and there is one only while a window of the application
    // is active.
    QApplication::setActiveWindow(ed.get());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::AltModifier);
    // A hot key presses its button the way a click does, after the button's
    // short animation.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ed->CommentMemo->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ed->DirCmbBox->hasFocus(); }));
}

// Translated texts differ in length, so every visible label and button is measured in each
// language against the width it asks for itself.
TEST_F(EditorWindow, TextsComeFromTheLanguageAndNoneIsCutOff) {
    for (const char *language : {"English", "Deutsch", "Nederlands"}) {
        SCOPED_TRACE(language);
        openIn(language);
        loadTrain("Tide");
        for (QLabel *l : ed->findChildren<QLabel *>()) {
            // A wrapping label may be narrower than its size hint without losing text, so it is
            // left out here; SpeedL is checked by its height further down.
            if (!l->isVisibleTo(ed.get()) || l->text().isEmpty() || l->wordWrap())
                continue;
            EXPECT_GE(l->width(), l->sizeHint().width()) << str(l->objectName()) << " " << str(l->text());
            // The label's right edge is converted to window coordinates, because a label can be
            // wide enough for its text and still run past the window.
            EXPECT_LE(l->mapTo(ed.get(), QPoint(l->width(), 0)).x(), ed->width()) << str(l->objectName());
        }
        for (QAbstractButton *b : ed->findChildren<QAbstractButton *>()) {
            // Buttons under 20 pixels wide are not measured.
            if (!b->isVisibleTo(ed.get()) || b->text().isEmpty() || b->width() < 20)
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << str(b->objectName()) << " " << str(b->text());
        }
        // For a wrapped text the question is whether all its lines fit: the label must be at least
        // as high as the text needs at the label's width.
        EXPECT_GE(ed->SpeedL->height(), ed->SpeedL->heightForWidth(ed->SpeedL->width())) << str(ed->SpeedL->text());
        // Pictures of the window are written only on request through the environment variable; an
        // ordinary run leaves no files.
        if (qEnvironmentVariableIsSet("KIVO_EDITOR_GRAB"))
            ed->grab().save(QStringLiteral(KIVO_TEST_BINARY_DIR "/editor-%1.png").arg(QLatin1String(language)));
        click(ed->OKBtn);
    }
    openIn("Deutsch");
    EXPECT_EQ(ed->windowTitle(), QString::fromUtf8("Zug-Editor"));
    EXPECT_EQ(ed->SaveAsBtn->text(), "Speichern &unter");
    EXPECT_EQ(ed->inDirLbl->x(), 276);
    loadTrain("Tide");
    EXPECT_EQ(ed->windowTitle(), QString::fromUtf8(" - aktueller Zug: ").prepend("Zug-Editor") + "Tide   (1/1)");
    // The one error is Ghost Sigma, the wagon in Tide that no wagon file provides.
    EXPECT_EQ(ed->ErrorLbl2->text(), "Fehler: 1");
}

// Positions are noted before the resize and compared by difference. The window grows by 100 by 60:
// the lists take the 60 in height, and OK moves by the full (100, 60).
TEST_F(EditorWindow, MakingTheWindowBiggerStretchesTheListsAndMovesTheLowerControls) {
    openIn("English");
    const int memoBottom = ed->CommentMemo->geometry().bottom();
    const QPoint ok = ed->OKBtn->pos();
    const int list = ed->ListBox1->height();
    ed->resize(ed->width() + 100, ed->height() + 60);
    // Lets pending resize and layout events run before anything is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(ed->ListBox1->height(), list + 60);
    EXPECT_EQ(ed->CommentMemo->geometry().bottom(), memoBottom + 60);
    EXPECT_EQ(ed->OKBtn->pos(), ok + QPoint(100, 60));
    EXPECT_EQ(ed->PictPnl->width(), ed->width() - 158);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below the memo, and then 20 for the gap.
    EXPECT_EQ(ed->TrainsCmbBox->y(), ed->CommentMemo->geometry().bottom() + 1 + 20);
}

// The hint belongs to the state without a train. Both ways out of it, loading a train and
// beginning a new one, have to hide it.
TEST_F(EditorWindow, WithNoTrainChosenAHintSaysWhatToDoFirstUntilATrainIsLoaded) {
    struct Case {
        const char *language, *hint;
    } cases[] = {
        {"English", "Choose a saved train below, or click New to begin one."},
        {"Deutsch", "Wählen Sie unten einen Zug, oder beginnen Sie mit Neu einen neuen."},
        {"Nederlands", "Kies hieronder een trein, of begin met Nieuw een nieuwe."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        openIn(c.language);
        EXPECT_EQ(ed->StartHintLbl->text(), QString::fromUtf8(c.hint));
        EXPECT_TRUE(ed->StartHintLbl->isVisible());
        // The hint's position is relative to its panel, so it is moved by the panel's own position
        // before the two rectangles are compared in window coordinates.
        EXPECT_TRUE(ed->PictPnl->geometry().contains(ed->StartHintLbl->geometry().translated(ed->PictPnl->pos())));
        loadTrain("Tide");
        EXPECT_FALSE(ed->StartHintLbl->isVisible());
        click(ed->OKBtn);
    }
    // A new train is begun: the hint goes too.
    openIn("English");
    EXPECT_TRUE(ed->StartHintLbl->isVisible());
    answerName("Canal");
    click(ed->NewBtn);
    EXPECT_FALSE(ed->StartHintLbl->isVisible()) << "after New";
}

TEST_F(EditorWindow, AdjacentEqualNamesInViewGiveTheWarningAtOpening) {
    // A second wagon file with a name already in use, which puts two equal names next to each
    // other in the list.
    wagon("coach1b", "Coach Beta");
    // The warning comes over the drawn editor, not over an empty screen.
    struct Paints : QObject {
        // Points at the fixture's pointer rather than the editor, because the editor is created
        // only later, in open().
        std::unique_ptr<TForm7> *editor = nullptr;
        int seen = 0;
        bool eventFilter(QObject *o, QEvent *e) override {
            seen += e->type() == QEvent::Paint && o == editor->get();
            // False lets each event go on to its receiver; the filter only counts.
            return false;
        }
    } paints;
    paints.editor = &ed;
    qApp->installEventFilter(&paints);
    // Stays at -1 if no box appears. Otherwise it holds the number of paints at the moment of the
    // box, and anything above 0 means that the editor was drawn first.
    int paintsAtBox = -1;
    rec.onBox = [&] { paintsAtBox = paints.seen; };
    openIn("English");
    // The warning may come after open() has returned, so the event loop runs until it is recorded.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rec.boxes.empty(); }));
    qApp->removeEventFilter(&paints);
    EXPECT_GT(paintsAtBox, 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(str(rec.boxes[0].text), "There are duplicate wagon names!\n"
                                      "The appearance of trains with such wagons in\n"
                                      "the screensaver is not predictable for sure.");
}

// The pop-up menus are filled for the place they open from. That place also decides which entry
// the colour settings will select: 4 from the error count, 5 from the picture and 3 from the
// composition list.
TEST_F(EditorWindow, TheErrorCountMenuOffersOnlyTheColourSettings) {
    openIn("English");
    loadTrain("Tide");
    ed->ErrorLbl2ContextPopup(QPoint(2, 2));
    EXPECT_FALSE(ed->TrainName->isVisible());
    EXPECT_FALSE(ed->N2->isVisible());
    EXPECT_TRUE(ed->ClrSetMnuItem1->isVisible());
    EXPECT_EQ(fresh.list.ColourItemToSelect, 4);
    ed->PopupMenu1->hide();
    // From the picture: the item's name, "&" doubled.
    ed->PictScrlBxContextPopup(QPoint(2, 2));
    EXPECT_TRUE(ed->TrainName->isVisible());
    EXPECT_EQ(ed->TrainName->text(), "Loco Alpha");
    EXPECT_EQ(fresh.list.ColourItemToSelect, 5);
    ed->PopupMenu1->hide();
    clickRow(ed->ListBox2, 1);
    ed->ListBox2ContextPopup(QPoint(2, 2));
    EXPECT_EQ(fresh.list.ColourItemToSelect, 3);
    // Ghost Sigma has no wagon file, so the entry still shows the name but cannot be used.
    EXPECT_FALSE(ed->TrainName0->isEnabled());
    EXPECT_EQ(ed->TrainName0->text(), "Ghost Sigma");
    ed->LB2PopupMenu->hide();
}

// There is no preview to switch to, so the key must neither move the focus nor close the editor.
TEST_F(EditorWindow, CtrlTabWithThePreviewHiddenDoesNothing) {
    openIn("English");
    loadTrain("Tide");
    ed->ListBox2->setFocus();
    QTest::keyClick(ed->ListBox2, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(ed->ListBox2->hasFocus());
    EXPECT_TRUE(ed->isVisible());
}

// Choosing a train also leaves the current one, which can write or delete files. A stray turn of
// the wheel must therefore not change the choice while the focus is elsewhere.
TEST_F(EditorWindow, TheWheelOverAnUnfocusedTrainListChoosesNothing) {
    // Gives the list a second train; with Tide alone the wheel would have nowhere to go and the
    // test would prove nothing.
    train("Trains", "Wave", lines({"OKVoor=1", "OKMidden=1", "OKAchter=1", "ToLeft=1", "ToRight=1", "Coach Beta"}));
    openIn("English");
    loadTrain("Tide");
    ed->ListBox2->setFocus();
    // An angle of -120 is one notch downwards, which would normally step from Tide to Wave.
    QWheelEvent wheel(QPointF(5, 5), ed->TrainsCmbBox->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(ed->TrainsCmbBox, &wheel);
    EXPECT_EQ(ed->TrainsCmbBox->currentText(), "Tide");
    EXPECT_EQ(ed->CurrentTrainName, "Tide");
}

} // namespace

namespace {

// The preview is a window of its own, so the editor has to pass on being minimised, restored and
// closed. The window system may take a moment over each change, hence the waits.
TEST_F(EditorWindow, MinimisingTheEditorTakesThePreviewWindowAlongAndRestoringBringsBoth) {
    fresh.list.settings.CompositionPreviewOn = true;
    openIn("English");
    QWidget *preview = static_cast<QWidget *>(forms().Form10);
    ASSERT_TRUE(preview->isVisible());
    ed->showMinimized();
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->isMinimized(); }));
    ed->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !preview->isMinimized() && !ed->isMinimized(); }));
    click(ed->OKBtn);
    EXPECT_FALSE(preview->isVisible());
}

} // namespace
