/*
 * Drives the settings window against a made-up installation and checks its layout, its texts,
 * which controls can be used and what it writes to Control.ini. The tests call install() before
 * makeWindow(), because the settings and languages have been read by the time the window exists.
 * Its controls and fresh.list then hold the same values: a click or a language choice changes both
 * at once, while the file waits for OK. Message boxes do not open; the fixture's boxes records
 * them, and a CursorAtBox can take that role over for a while.
 */
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "program/Startup.h"
#include "resources/Artwork.h"
#include "settings/Kivo_Unit2.h"
#include "tests/settings/MainWindowFixture.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace kivo;
using kivo::fixtures::InstallationBuilder;

using namespace kivo::test;

// Label1 is the one entry not compared with its table row, whose 318 is the place it takes when
// the language gives no usable number.
TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
    install();
    auto w = makeWindow();
    struct Place {
        const char *name;
        QRect rect;
    };
    const Place places[] = {
        {"Image1", {0, 0, 318, 323}},          {"NewSeasonChkBx", {208, 10, 159, 15}},
        {"CatenaryChkBx", {208, 25, 159, 15}}, {"FastComputerChkBx", {208, 40, 159, 15}},
        {"PriorityChkBx", {208, 55, 159, 15}}, {"CompTrnsBtn", {368, 8, 121, 33}},
        {"AbouttrnsBtn", {368, 48, 121, 33}},  {"AboutTalvekBtn", {368, 88, 121, 33}},
        {"AboutKIVOBtn", {368, 128, 121, 33}}, {"OKBtn", {368, 168, 121, 33}},
        {"Label1", {318, 246, 171, 13}},       {"LanguageCmbBx", {418, 267, 71, 21}},
        {"AboutBtn", {338, 294, 71, 18}},      {"HelpBtn", {418, 294, 71, 18}},
    };
    // The saved language "deutsch" chose the listed "Deutsch", whose Label1 stands at 300.
    for (const auto &p : places) {
        auto *c = w->findChild<QWidget *>(p.name);
        ASSERT_NE(c, nullptr) << p.name;
        if (QString(p.name) == "Label1") {
            // Its left edge comes from the language; it is 171 wide, or wider
            // up to the window's edge where the font needs more room.
            EXPECT_EQ(c->pos(), QPoint(300, 246));
            EXPECT_EQ(c->height(), 13);
            EXPECT_GE(c->width(), 171);
            // QRect::right() is the last column inside, left + width - 1, so a button at 368 that
            // is 121 wide gives 368 + 121 - 1 = 488. With Label1 at 300 that leaves it at most 189
            // columns.
            EXPECT_LE(c->geometry().right(), 488); // never beyond the buttons' right edge
            continue;
        }
        EXPECT_EQ(c->geometry(), p.rect) << p.name;
    }
    EXPECT_EQ(w->size(), QSize(498, 322));
    EXPECT_TRUE(w->OKBtn->isDefault());
    EXPECT_EQ(w->OKBtn->text(), "&OK");
}

// The saved file gives three of the four check boxes the opposite of their defaults (compare
// NoSettingsFileGivesTheDefaults), so a window that ignored the file would fail here.
TEST_F(MainWindowTest, LoadsTheSettingsAndTheSavedLanguage) {
    install();
    auto w = makeWindow();
    EXPECT_FALSE(w->NewSeasonChkBx->isChecked());
    EXPECT_FALSE(w->CatenaryChkBx->isChecked());
    EXPECT_TRUE(w->FastComputerChkBx->isChecked());
    EXPECT_FALSE(w->PriorityChkBx->isChecked());
    EXPECT_FALSE(fresh.list.settings.Kiv2Priority);
    EXPECT_EQ(w->LanguageCmbBx->count(), 3);
    EXPECT_EQ(w->LanguageCmbBx->currentText(), "Deutsch");
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, QByteArray("Deutsch"));
    EXPECT_EQ(w->windowTitle(), "Info...");
    EXPECT_EQ(w->AboutBtn->text(), "Info");
    EXPECT_EQ(w->AboutKIVOBtn->text(), "Info Brenmark");
    EXPECT_EQ(w->AbouttrnsBtn->text(), QString::fromUtf8("Info die &Züge"));
    EXPECT_EQ(w->HelpBtn->text(), "&Hilfe");
    EXPECT_EQ(fresh.list.errmsg(4), QByteArray("Bilddatei"));
    EXPECT_EQ(fresh.list.errmsg(5), QByteArray("not found!"));
    EXPECT_EQ(fresh.list.HelpFile, QByteArray("KIVO\\Kivo_Vovo_de.hlp"));
    EXPECT_EQ(w->LanguageCmbBx->toolTip(), "A description how other languages\ncan be added to the program is in\n"
                                           "section \"Languages\" of the Help");
}

TEST_F(MainWindowTest, ALanguageWithoutKeysShowsTheEnglishTexts) {
    install();
    auto w = makeWindow();
    chooseLanguage(*w, "Leer");
    EXPECT_EQ(w->windowTitle(), "About...");
    EXPECT_EQ(w->CompTrnsBtn->text(), "&Compose Trains");
    EXPECT_EQ(w->AbouttrnsBtn->text(), "About the &Trains");
    EXPECT_EQ(w->AboutTalvekBtn->text(), "About Talvek");
    EXPECT_EQ(w->AboutKIVOBtn->text(), "About Brenmark");
    EXPECT_EQ(w->AboutBtn->text(), "About");
    EXPECT_EQ(w->HelpBtn->text(), "&Help");
    EXPECT_EQ(w->Label1->x(), 318); // "abc" is no number
    EXPECT_EQ(w->Label1->text(), "Interface for WindowsXP with NTFS");
    // Starting 18 columns further right than in German, the label has 488 - 318 + 1 = 171 columns
    // left, exactly its smallest width.
    EXPECT_LE(w->Label1->geometry().right(), w->OKBtn->geometry().right()); // it does not overhang the buttons
    EXPECT_EQ(fresh.list.errmsg(4), QByteArray("Picture file"));
    EXPECT_EQ(fresh.list.installMessages.Form2_msg1, QByteArray("No installation of KIVO screensaver found."));
    EXPECT_EQ(fresh.list.HelpFile, QByteArray("KIVO\\Kivo_Vovo.hlp"));
}

TEST_F(MainWindowTest, PriorityBoxOnlyWithBothExecutablesButAlwaysLoadedAndSaved) {
    // The flags of install() follow the order screensaver, second executable, KIVO subdirectory,
    // as the messages in InstallationMessagesAndEnablingRules show; here only the second is
    // switched off.
    install({true, false, true});
    auto w = makeWindow();
    // isHidden() tells whether the box itself was hidden. isVisible() would be false in both
    // halves of this test, since neither window has been shown.
    EXPECT_TRUE(w->PriorityChkBx->isHidden());
    EXPECT_FALSE(w->PriorityChkBx->isChecked());
    w->OKBtnClick();
    EXPECT_TRUE(controlIni().contains("KIV2Prty=0\r\n"));

    install({true, true, true});
    auto both = makeWindow();
    EXPECT_FALSE(both->PriorityChkBx->isHidden());
    both->PriorityChkBx->click();
    EXPECT_TRUE(fresh.list.settings.Kiv2Priority);
}

TEST_F(MainWindowTest, OkWritesOnlyTheProgramsSection) {
    install();
    auto w = makeWindow();
    QSignalSpy closed(w.get(), &TForm2::closed);
    w->show();
    w->NewSeasonChkBx->click();
    w->OKBtn->click();
    EXPECT_EQ(closed.count(), 1);
    const QByteArray after = controlIni();
    const QByteArray before = kControlIni;
    const qsizetype start = before.indexOf("[Screensaver.KIVO]"), end = before.indexOf("[Other]");
    EXPECT_TRUE(after.startsWith(before.left(start)));
    EXPECT_TRUE(after.endsWith(before.mid(end)));
    // Cuts the rewritten section out of the new file. The part behind it is before.size() - end
    // bytes long. With start 20, end 60, an old size of 100 and a new one of 150, the tail is 40
    // bytes and the section is 150 - 40 - 20 = 90 bytes from offset 20.
    const QByteArray section = after.mid(start, after.size() - (before.size() - end) - start);
    // No control checked here stands for OwnKey, yet it must survive with its value. CustomColors
    // repeats two of the colours in hex: ErrColor1 = 13684991 is D0D0FF and ErrColor3 = 15138775
    // is E6FFD7.
    EXPECT_EQ(section, QByteArray("[Screensaver.KIVO]\r\n"
                                  "Catenary=0\r\n"
                                  "Fast=1\r\n"
                                  "KIV2Prty=0\r\n"
                                  "Language=Deutsch\r\n"
                                  "OwnKey=kept\r\n"
                                  "TwoDaySeason=1\r\n"
                                  "TrainCompPreviewZoom=2\r\n"
                                  "TrainCompositionPreview=1\r\n"
                                  "Stretch=0\r\n"
                                  "ShowAll=0\r\n"
                                  "ErrColor0=255\r\n"
                                  "ErrColor1=13684991\r\n"
                                  "ErrColor2=255\r\n"
                                  "ErrColor3=15138775\r\n"
                                  "ErrColor4=255\r\n"
                                  "CustomColors=D0D0FF,E6FFD7\r\n"));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Choosing a language changes the texts and CurrentLanguage in memory at once. Closing without OK
// leaves that choice unsaved, so the file must match its old content byte for byte.
TEST_F(MainWindowTest, LanguageChangeThenCloseBoxSavesNothing) {
    install();
    auto w = makeWindow();
    QSignalSpy closed(w.get(), &TForm2::closed);
    w->show();
    chooseLanguage(*w, "English");
    EXPECT_EQ(w->windowTitle(), "About...");
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, QByteArray("English"));
    w->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(controlIni(), kControlIni);
}

TEST_F(MainWindowTest, AFailedSaveReportsTheFileAndKeepsTheWindowOpen) {
    install();
    auto w = makeWindow();
    QSignalSpy closed(w.get(), &TForm2::closed);
    // The settings file has become a directory: it cannot be written.
    QFile::remove(windowsDir + "/Control.ini");
    QDir().mkpath(windowsDir + "/Control.ini");
    w->show();
    // A click through the event dispatch, where the error report catches the failure.
    QTest::mouseClick(w->OKBtn, Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, test::RecordedMessage::Error);
    EXPECT_TRUE(boxes.boxes[0].text.startsWith("Unable to write to ")) << boxes.boxes[0].text.toStdString();
    EXPECT_TRUE(boxes.boxes[0].text.contains("Control.ini"));
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(MainWindowTest, InstallationMessagesAndEnablingRules) {
    // One row per state of the installation. In these rows the editor buttons follow the third
    // flag alone, and the option boxes are enabled only when everything is there.
    struct Case {
        Installation inst;
        QString message; // empty: no box
        bool editorButtons, options;
    };
    const Case cases[] = {
        {{true, true, true}, "", true, true},
        {{false, false, false}, "No installation of KIVO screensaver found.", false, false},
        {{true, false, false},
         "KIVO screensaver is not properly installed:\nKIVO subdirectory not found\nin directory ",
         false,
         false},
        {{false, false, true},
         "KIVO screensaver is not properly installed:\nKIVO.scr not found\nin directory ",
         true,
         false},
    };
    for (const auto &c : cases) {
        boxes.boxes.clear();
        install(c.inst, kControlIni, "[Languages]\r\nCount=0\r\n");
        auto w = makeWindow();
        boxes.boxes.clear(); // a missing wagon directory was reported at creation
        w->show();
        // FormActivate() runs twice for one showing, as it does when a closing message box gives
        // the focus back, and only the first run may report.
        w->FormActivate();
        w->FormActivate(); // the activation after the message box closes
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.boxes.empty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.message.toStdString();
            EXPECT_EQ(boxes.boxes[0].kind, test::RecordedMessage::Information);
            // A text that ends in a space is completed by the folder of this run, which the table
            // cannot know beforehand.
            const QString expected = c.message.endsWith(' ') ? c.message + fromAnsi(builder->systemRoot()) : c.message;
            EXPECT_EQ(boxes.boxes[0].text, expected);
        }
        EXPECT_EQ(w->CompTrnsBtn->isEnabled(), c.editorButtons);
        EXPECT_EQ(w->AbouttrnsBtn->isEnabled(), c.editorButtons);
        for (QCheckBox *b : {w->NewSeasonChkBx, w->CatenaryChkBx, w->FastComputerChkBx})
            EXPECT_EQ(b->isEnabled(), c.options);
        // A new showing of the window checks again.
        w->hide();
        w->show();
        w->FormActivate();
        EXPECT_EQ(boxes.boxes.size(), c.message.isEmpty() ? 0u : 2u);
    }
}

TEST_F(MainWindowTest, MissingWagonDirectoryIsReportedAtCreationAndTheWindowOpens) {
    // With the screensaver and the second executable there but no wagon directory, the message is
    // an Error, unlike the Information boxes of the activation check, and English is the one
    // language left to choose.
    install({true, true, false});
    auto w = makeWindow();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].kind, test::RecordedMessage::Error);
    EXPECT_EQ(w->LanguageCmbBx->count(), 1);
    EXPECT_EQ(w->LanguageCmbBx->currentText(), "English");
}

TEST_F(MainWindowTest, ActivationEventRunsTheHandler) {
    install({false, false, false});
    auto w = makeWindow();
    boxes.boxes.clear();
    w->show();
    w->activateWindow();
    // The activation comes as an event from the window system some time after show(), so the test
    // lets events run for up to 5 seconds until a box is recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 5000));
    EXPECT_EQ(boxes.boxes[0].text, "No installation of KIVO screensaver found.");
    EXPECT_FALSE(w->CompTrnsBtn->isEnabled());
}

TEST_F(MainWindowTest, NoSettingsFileGivesTheDefaults) {
    install({true, true, true}, QByteArray());
    auto w = makeWindow();
    EXPECT_FALSE(w->NewSeasonChkBx->isChecked());
    EXPECT_TRUE(w->CatenaryChkBx->isChecked());
    EXPECT_FALSE(w->FastComputerChkBx->isChecked());
    EXPECT_TRUE(w->PriorityChkBx->isChecked());
    EXPECT_EQ(w->LanguageCmbBx->currentText(), "English"); // "English" is listed first
    w->OKBtnClick();
    EXPECT_TRUE(controlIni().startsWith("[Screensaver.KIVO]\r\nTwoDaySeason=0\r\nCatenary=1\r\n"));
}

namespace {
// Notes the cursor of a button at the moment a box is shown.
class CursorAtBox final : public MessageSeam {
  public:
    // Puts itself in place of the current message receiver and keeps that one for the destructor.
    // Objects of this class must therefore end in reverse order of their creation, or an ended one
    // would be put back.
    explicit CursorAtBox(QWidget *b) : button(b) { previous = setMessages(this); }
    ~CursorAtBox() override { setMessages(previous); }
    // A copy would restore the previous receiver a second time, at the end of its own life.
    CursorAtBox(const CursorAtBox &) = delete;
    CursorAtBox &operator=(const CursorAtBox &) = delete;
    void information(const QString &t) override { note(t); }
    bool confirm(const QString &t) override { return note(t), false; }
    void errorReport(const QString &t) override { note(t); }
    void note(const QString &t) {
        texts << t;
        // QWidget::cursor() gives the button's own cursor or, if it has none, that of its parent,
        // so an hourglass set on the window counts too.
        shapes << button->cursor().shape();
    }
    QWidget *button;
    MessageSeam *previous;
    QStringList texts;
    QList<Qt::CursorShape> shapes;
};
} // namespace

TEST_F(MainWindowTest, CatalogueButtonsRebuildTheTableEachTimeUnderTheHourglass) {
    install();
    builder->addWagon("coach2.wgn", "NAAM=Coach 2\r\nBITMAP=coach2.bmp\r\n");
    builder->addWagon("loc.wgn", "NAAM=Loc\r\nBITMAP=LOC.BMP\r\n");
    builder->addPictureFile("loc.bmp", QByteArray());
    auto w = makeWindow();
    for (QPushButton *button : {w->CompTrnsBtn, w->AbouttrnsBtn}) {
        CursorAtBox seen(button);
        // Set to a wrong value on purpose, to prove that the click resets it.
        fresh.list.DuplicateNamesSeen = true;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(fresh.list.WagonCount, 2);
        EXPECT_EQ(fresh.list.WagonListBox, (QList<QByteArray>{"Coach 2", "Loc"}));
        EXPECT_FALSE(fresh.list.DuplicateNamesSeen);
        ASSERT_EQ(seen.texts.size(), 1);
        EXPECT_EQ(seen.texts[0], "KIVO screensaver will fail because of at least one error in .wgn-files.\r\n"
                                 "Coach 2: Bilddatei coach2.bmp not found!");
        EXPECT_EQ(seen.shapes[0], Qt::WaitCursor);
        EXPECT_NE(button->cursor().shape(), Qt::WaitCursor);
    }
    // Files changed between two openings are read anew.
    builder->addPictureFile("COACH2.BMP", QByteArray());
    builder->addWagon("tank.wgn", "NAAM=Tankwagen\r\nBITMAP=loc.bmp\r\n");
    CursorAtBox again(w->CompTrnsBtn);
    QTest::mouseClick(w->CompTrnsBtn, Qt::LeftButton);
    EXPECT_TRUE(again.texts.isEmpty());
    EXPECT_EQ(fresh.list.WagonListBox, (QList<QByteArray>{"Coach 2", "Loc", "Tankwagen"}));
}

TEST_F(MainWindowTest, BinaryJunkInTheFilesGivesDefaultsNotACrash) {
    QByteArray junk;
    quint32 x = 12345;
    for (int i = 0; i < 20000; ++i) {
        // A fixed seed and a simple generator give the same bytes in each run. The top byte is
        // taken because the low bits of such a generator repeat after short cycles.
        x = x * 1103515245u + 12345u;
        junk.append(char(x >> 24));
    }
    // Plants a readable section among the junk: a count far above the two entries given, an empty
    // name, a name of two odd bytes, and a number too big for 32 bits.
    junk.insert(5000, "\n[Languages]\nCount=65535\n1=\n2=\xff\xfe\n[\xff\xfe]\nForm2.Label1.Left=99999999999\n");
    install({true, true, true}, junk, junk);
    auto w = makeWindow();
    EXPECT_GE(w->LanguageCmbBx->count(), 1);
    w->show();
    w->FormActivate();
    QTest::mouseClick(w->OKBtn, Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(controlIni().startsWith(junk.left(4000))); // the other bytes stay
    EXPECT_TRUE(controlIni().contains("[Screensaver.KIVO]\r\nTwoDaySeason="));
}

TEST_F(MainWindowTest, ThePicturesWhitePixelsAndOnlyThoseAreTransparent) {
    install();
    auto w = makeWindow();
    const QImage shown = w->Image1->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = mainWindowPicture().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(shown.size(), picture.size());
    int wrong = 0, clear = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool white = (picture.pixel(x, y) & 0xffffffu) == 0xffffffu;
            const QRgb s = shown.pixel(x, y);
            clear += qAlpha(s) == 0;
            // A white pixel is wrong unless its alpha is 0; another one is wrong unless all 32
            // bits match, alpha included.
            wrong += white ? qAlpha(s) != 0 : s != picture.pixel(x, y);
        }
    EXPECT_EQ(wrong, 0);
    // Guards against a picture with no white, for which the loop would prove little. For 318 by
    // 323 pixels, the size of Image1, more than 10271 must be clear.
    EXPECT_GT(clear, picture.width() * picture.height() / 10);
}
