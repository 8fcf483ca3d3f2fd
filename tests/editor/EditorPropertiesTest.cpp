// The train's properties in the real editor: the directory columns, the
// speed fields' check and caret, the Person rule at load, and the comment's
// lines as the file gets them.
#include "EditorFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

using namespace kivo;
using namespace kivo::test;

namespace {

// Baseline train file, which the tests also compare byte for byte. OKMidden=1 and ToLeft=1 differ
// from the values Person trains get, so writing this train into Person has to change both keys,
// while Speed=35 carries over.
const QByteArray kMeadow =
    lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Speed=35", "Loco Kappa"});

class EditorProperties : public EditorFixture {
  protected:
    // The base SetUp must run first: it creates inst, through which wagon() and train() write
    // their files.
    void SetUp() override {
        EditorFixture::SetUp();
        wagon("loco9", "Loco Kappa");
        train("Trains", "Meadow", kMeadow);
    }
};

// Each case types or pastes at a known caret position and checks both text and caret, since a
// refused change must leave both as they were. The upper limit shows in the first two cases: from
// 35, a typed 0 gives 350 and is taken, while a 4 would give 354 and is refused. The check looks
// at the resulting number and not at the key: a 9 is refused before 35 (935) but taken inside 15
// (195).
TEST_F(EditorProperties, SpeedFieldRefusesWhatIsNotASpeedAndKeepsItsCaret) {
    struct Case {
        const char *what;
        const char *start;
        int caret;
        // A paste reaches the field as one change, so "1a" is refused as a whole and does not
        // leave the 1 behind.
        const char *typed; // keystrokes, or a paste when paste is set
        bool paste;
        const char *text; // the field afterwards
        int caretAfter;
    } cases[] = {
        {"35 then 4", "35", 2, "4", false, "35", 2},
        {"35 then 0", "35", 2, "0", false, "350", 3},
        {"a letter", "12", 2, "x", false, "12", 2},
        {"a minus", "12", 1, "-", false, "12", 1},
        {"before the digits", "35", 0, "9", false, "35", 0},
        {"in the middle", "15", 1, "9", false, "195", 2},
        {"paste 1a", "", 0, "1a", true, "", 0},
        {"paste 200", "", 0, "200", true, "200", 3},
        {"leading zeros", "", 0, "007", false, "007", 3},
    };
    open();
    loadTrain("Meadow");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ed->SpeedEdit->setText(QString::fromLatin1(c.start));
        ed->SpeedEdit->setFocus();
        // setText leaves the caret at the end, so Home followed by c.caret presses of Right puts
        // it in place. For "15" with caret 1 it stands between the digits.
        QTest::keyClick(ed->SpeedEdit, Qt::Key_Home);
        for (int i = 0; i < c.caret; ++i)
            QTest::keyClick(ed->SpeedEdit, Qt::Key_Right);
        if (c.paste) {
            QApplication::clipboard()->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(ed->SpeedEdit, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(ed->SpeedEdit, QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(str(ed->SpeedEdit->text()), c.text);
        EXPECT_EQ(ed->SpeedEdit->cursorPosition(), c.caretAfter);
    }
    // Clearing is accepted and means no speed.
    ed->SpeedEdit->selectAll();
    // The last case left "007" in the field, so the selection is not empty and Backspace really
    // clears something.
    QTest::keyClick(ed->SpeedEdit, Qt::Key_Backspace);
    EXPECT_EQ(ed->SpeedEdit->text(), "");
    QTest::keyClicks(ed->SpeedEdit, "007");
    EXPECT_TRUE(ed->UndoBtn->isEnabled());
    click(ed->OKBtn);
    // The speed is written as typed, leading zeros included; only loading it again turns 007 into
    // 7.
    EXPECT_EQ(trainBytes("Trains", "Meadow"),
              lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Speed=007", "Loco Kappa"}));
    // The editor object already exists, so open() only refills its lists and shows it again. The
    // train has to be loaded anew to read the speed back from the file.
    open();
    loadTrain("Meadow");
    EXPECT_EQ(ed->SpeedEdit->text(), "7");
    EXPECT_EQ(ed->SpeedEditPerson->text(), "7");
}

TEST_F(EditorProperties, TrainsAndSpecialColumnsExcludeEachOther) {
    open();
    loadTrain("Meadow");
    EXPECT_TRUE(ed->SpeedEdit->isEnabled());
    EXPECT_FALSE(ed->SpeedEditSpecial->isEnabled());
    EXPECT_FALSE(ed->SpeedEditPerson->isEnabled());
    // Taken while the field is still enabled, to compare below with the colour it has in the
    // disabled state.
    const QColor window = ed->SpeedEdit->palette().color(QPalette::Base);
    QTest::mouseClick(ed->SpecialChkBx, Qt::LeftButton);
    EXPECT_FALSE(ed->TrainsChkBx->isChecked());
    EXPECT_FALSE(ed->SpeedEdit->isEnabled());
    EXPECT_FALSE(ed->ToLeftChkBx->isEnabled());
    EXPECT_NE(ed->SpeedEdit->palette().color(QPalette::Disabled, QPalette::Base), window);
    EXPECT_TRUE(ed->SpeedEditSpecial->isEnabled());
    for (QCheckBox *b :
         {ed->AtRearChkBxSpecial, ed->InFrontChkBxSpecial, ed->ToLeftChkBxSpecial, ed->ToRightChkBxSpecial})
        EXPECT_TRUE(b->isEnabled()) << str(b->objectName());
    EXPECT_TRUE(ed->UndoBtn->isEnabled());
    // With only Person checked the train goes into Person alone.
    QTest::mouseClick(ed->SpecialChkBx, Qt::LeftButton);
    // The second click on Special unchecked it without checking Trains again, so Person is now the
    // only directory chosen.
    QTest::mouseClick(ed->PersonChkBx, Qt::LeftButton);
    click(ed->OKBtn);
    // Person's own movements replace those of the loaded train: OKMidden and ToLeft go from 1 to
    // 0, and the speed stays 35.
    EXPECT_EQ(trainBytes("Person", "Meadow"),
              lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Speed=35", "Loco Kappa"}));
    // Unchecking Trains does not delete or rewrite the file that is already there.
    EXPECT_EQ(trainBytes("Trains", "Meadow"), kMeadow);
    EXPECT_FALSE(trainExists("Special", "Meadow"));
}

// Walker already has Person's movements and must load without counting as changed. Hiker differs
// only in ToLeft=1, which marks it changed without any user edit, and choosing another train then
// writes it.
TEST_F(EditorProperties, APersonTrainWithOtherMovementsIsRewrittenWithPersonsOwn) {
    train("Person", "Hiker",
          lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=1", "ToRight=1", "Speed=40", "Loco Kappa"}));
    train("Person", "Walker",
          lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Speed=41", "Loco Kappa"}));
    open();
    chooseDir("Person");
    loadTrain("Walker");
    EXPECT_FALSE(ed->PropertiesChanged);
    // A train loaded from Person shows its speed in all three columns, but none of them can be
    // edited.
    for (QLineEdit *e : {ed->SpeedEdit, ed->SpeedEditSpecial, ed->SpeedEditPerson}) {
        EXPECT_EQ(e->text(), "41");
        EXPECT_FALSE(e->isEnabled());
    }
    loadTrain("Hiker");
    EXPECT_TRUE(ed->PropertiesChanged);
    loadTrain("Walker");
    EXPECT_EQ(trainBytes("Person", "Hiker"),
              lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Speed=40", "Loco Kappa"}));
}

TEST_F(EditorProperties, TheCommentIsWrittenAsTheFieldsLinesAtItsWidth) {
    open();
    loadTrain("Meadow");
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    ed->CommentMemo->setFont(f);
    ed->CommentMemo->resize(160, ed->CommentMemo->height());
    const QString text = QStringLiteral("The morning train runs along the meadow to the river and back again");
    ed->CommentMemo->setPlainText(text + QStringLiteral("\n\nshort"));
    const QList<QByteArray> got = ed->commentLines();
    // At least two wrapped pieces of the long text, then the blank line and "short".
    ASSERT_GE(got.size(), 4);
    QByteArray joined;
    const QFontMetrics fm(f);
    // The last two entries are the blank line and "short", so the loop covers just the wrapped
    // paragraph.
    for (int i = 0; i < got.size() - 2; ++i) {
        joined += got[i];
        // A wrapped line keeps the space at which it broke, and that space may hang over the edge,
        // so it is trimmed before measuring.
        EXPECT_LE(fm.horizontalAdvance(fromAnsi(got[i]).trimmed()), ed->CommentMemo->viewport()->width());
    }
    // Joined without separators, the pieces give back the text exactly, so wrapping neither drops
    // nor adds a character.
    EXPECT_EQ(joined, toAnsi(text));
    EXPECT_EQ(got[got.size() - 2], "");
    EXPECT_EQ(got.last(), "short");
    EXPECT_TRUE(ed->UndoBtn->isEnabled());
    click(ed->OKBtn);
    QByteArray want =
        lines({"OKVoor=1", "OKMidden=1", "OKAchter=0", "ToLeft=1", "ToRight=1", "Speed=35", "Loco Kappa"});
    // Each line gets its own asterisk, so the blank line becomes a lone "*" in the file.
    for (const QByteArray &l : got)
        want += "*" + l + "\r\n";
    EXPECT_EQ(trainBytes("Trains", "Meadow"), want);
}

} // namespace

namespace {

// Types each character as a key that a keyboard layout gives it.
void typeText(QWidget *w, const QString &text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character beyond U+FFFF, such as U+1F682, takes two QChars. Both must go into one key
        // event, as half a pair is no character, and i then skips the second half.
        const qsizetype n = text[i].isHighSurrogate() ? 2 : 1;
        const QString ch = text.mid(i, n);
        i += n - 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, ch);
        QApplication::sendEvent(w, &release);
    }
}

TEST_F(EditorProperties, TheCommentRefusesCharactersThatTheTrainFileCannotHold) {
    open();
    loadTrain("Meadow");
    QPlainTextEdit *memo = ed->CommentMemo;
    memo->setFocus();
    // Typed: the refused letter leaves the text as it was; its neighbours,
    // Windows-1252 letters beyond ASCII among them, are taken.
    typeText(memo, QStringLiteral("L\u0141\u00e9\u20ac\U0001F682z"));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("L\u00e9\u20acz"));
    // Pasted: a text is taken whole or not at all.
    struct Case {
        const char *what;
        QString pasted, after;
    } cases[] = {
        {"with a refused letter", QStringLiteral(" \u0141\u00f3d\u017a"), QStringLiteral("L\u00e9\u20acz")},
        {"within Windows-1252", QStringLiteral(" \u00c4\u0160\u2019s"),
         QStringLiteral("L\u00e9\u20acz \u00c4\u0160\u2019s")},
    };
    // The cases build on each other: the second pastes after the text that the refused first paste
    // left unchanged.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QApplication::clipboard()->setText(c.pasted);
        QTextCursor end = memo->textCursor();
        end.movePosition(QTextCursor::End);
        // textCursor() returns a copy, so moving it has no effect until it is set back.
        memo->setTextCursor(end);
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(memo->toPlainText(), c.after);
    }
    click(ed->OKBtn);
    // The comment is stored in Windows-1252, one byte per character: the euro sign becomes 80, S
    // with caron 8A and the curly apostrophe 92.
    EXPECT_TRUE(trainBytes("Trains", "Meadow").endsWith("Loco Kappa\r\n*L\xe9\x80z \xc4\x8a\x92s\r\n"));
}

TEST_F(EditorProperties, PersonTrainsWithAnyOtherMovementAreRewrittenWithPersonsFixedValues) {
    // Person trains run in front, to the right only; each key that differs
    // is put right when the train is left.
    const QByteArray fixed =
        lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Speed=44", "Loco Kappa"});
    // Each file departs from the fixed values in a single key, so a failure points to the key that
    // was not put right.
    struct Case {
        const char *what;
        QByteArray file;
    } cases[] = {
        {"not in front",
         lines({"OKVoor=0", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=1", "Speed=44", "Loco Kappa"})},
        {"not to the right",
         lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=0", "ToRight=0", "Speed=44", "Loco Kappa"})},
        {"also to the left",
         lines({"OKVoor=1", "OKMidden=0", "OKAchter=0", "ToLeft=1", "ToRight=1", "Speed=44", "Loco Kappa"})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Written again in each round, because the round before left Rambler corrected on disk.
        // This has to precede open(), which fills the list of trains.
        train("Person", "Rambler", c.file);
        train("Person", "Walker", fixed);
        open();
        chooseDir("Person");
        loadTrain("Rambler");
        loadTrain("Walker");
        // Checked before OK is pressed: choosing Walker is what makes the editor write Rambler.
        EXPECT_EQ(trainBytes("Person", "Rambler"), fixed);
        click(ed->OKBtn);
    }
}

} // namespace
