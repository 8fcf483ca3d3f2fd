// The colour settings: the seven sample entries in their colours, the colour
// chooser with the working copy, OK, Cancel and the close box, the markers,
// and the 16 custom colours, which come from memory and reach Control.ini
// through the main window's OK.
#include "catalogue/PictureAreaWidget.h"
#include "dialogs/Kivo_Unit11.h"
#include "dialogs/MarkerShapeWidget.h"
#include "tests/dialogs/DialogsFixture.h"
#include "tests/dialogs/QtSettingsHome.h"

#include <QColorDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

using namespace kivo;
using namespace kivo::test;

namespace {

class ColourSettingsTest : public DialogsFixture {
  protected:
    void open(int entry) {
        form->SelectEntry(entry);
        form->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->OpeningDone(); }));
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    QRect rowRect(int row) const { return form->ListBox1->visualItemRect(form->ListBox1->item(row)); }
    QImage listImage() const { return form->ListBox1->viewport()->grab().toImage(); }
    // The colour at the right end of a row, where no text is written.
    QColor background(const QImage &img, int row) const {
        const QRect r = rowRect(row);
        return img.pixelColor(r.right() - 2, r.center().y());
    }
    // Whether text of colour c is written in r over the background bg: some
    // pixel lies on the way from bg to c (smoothed text blends the two), at
    // least half of the way. A text of another colour leaves the way.
    static bool holds(const QImage &img, const QRect &r, QColor c, QColor bg) {
        const double d[3] = {double(c.red() - bg.red()), double(c.green() - bg.green()), double(c.blue() - bg.blue())};
        const double len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (len2 == 0)
            return false;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor p = img.pixelColor(x, y);
                const double v[3] = {double(p.red() - bg.red()), double(p.green() - bg.green()),
                                     double(p.blue() - bg.blue())};
                const double a = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / len2;
                double off = 0;
                for (int i = 0; i < 3; ++i)
                    off += (v[i] - a * d[i]) * (v[i] - a * d[i]);
                if (a >= 0.5 && off < 12 * 12)
                    return true;
            }
        return false;
    }

    // Opens the chooser with the change button; in it, chooses colour (or
    // only looks, when it is invalid) and presses OK or Cancel.
    void choose(QColor colour, bool ok, QColor *offered = nullptr) {
        bool opened = false;
        whenOpen<QColorDialog>([&](QColorDialog *d) {
            opened = true;
            if (offered)
                *offered = d->currentColor();
            if (colour.isValid())
                d->setCurrentColor(colour);
            ok ? d->accept() : d->reject();
        });
        QTest::mouseClick(form->ChangeBtn, Qt::LeftButton);
        EXPECT_TRUE(opened);
    }

    void SetUp() override {
        DialogsFixture::SetUp();
        start();
        form = std::make_unique<TForm11>();
    }
    void TearDown() override {
        form.reset();
        DialogsFixture::TearDown();
    }

    std::unique_ptr<TForm11> form;
};

} // namespace

TEST_F(ColourSettingsTest, EntriesShowTheirColoursNotTheListsSelection) {
    k().settings.ErrorColors = {255, 0x3050F0, 0x10C020, 0xE0D0C0, 0x8000A0};
    // Created a little left of and below the centre of the screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->pos(), QPoint((screen.width() - 178) * 2 / 5, (screen.height() - 224) * 3 / 5));
    open(0);
    EXPECT_EQ(form->height(), 224);
    EXPECT_GE(form->width(), 178) << "grows only where a text needs it";
    const QPalette p = form->ListBox1->palette();
    const QImage img = listImage();
    const QColor backgrounds[7] = {p.color(QPalette::Active, QPalette::Base),
                                   p.color(QPalette::Active, QPalette::Highlight),
                                   p.color(QPalette::Active, QPalette::Base),
                                   p.color(QPalette::Active, QPalette::Highlight),
                                   p.color(QPalette::Active, QPalette::Button),
                                   QColor(0xC0, 0xD0, 0xE0),
                                   QColor(0xC0, 0xD0, 0xE0)};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(background(img, row), backgrounds[row]) << "row " << row;
    // Red (255) is drawn red, not blue; each changeable text in its colour.
    const QColor texts[] = {QColor(255, 0, 0), QColor(0xF0, 0x50, 0x30), QColor(0x20, 0xC0, 0x10),
                            QColor(0xA0, 0x00, 0x80), QColor(0xA0, 0x00, 0x80)};
    const int textRows[] = {2, 3, 4, 5, 6};
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(holds(img, rowRect(textRows[i]), texts[i], backgrounds[textRows[i]])) << "row " << textRows[i];
    EXPECT_FALSE(holds(img, rowRect(2), QColor(0, 0, 255), backgrounds[2]));
    // The marker stands beside the selected entry, its ring solid while the
    // list has the focus and clear when it has left.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form->Shape[i]->isVisible(), i == 0) << i;
    EXPECT_TRUE(form->ListBox1->hasFocus());
    EXPECT_TRUE(form->Shape[0]->ringSolid());
    form->OKBtn->setFocus();
    EXPECT_FALSE(form->Shape[0]->ringSolid());
    EXPECT_TRUE(form->Shape[0]->isVisible());
}

TEST_F(ColourSettingsTest, OnlyOkKeepsAColourChosenInTheChooser) {
    const Colour blue = 0xFF0000, before = 15138775;
    enum Close { OK, Cancel, CloseBox };
    struct Case {
        bool chooserOk;
        Close close;
        Colour after;
    } cases[] = {
        {true, OK, blue},
        {true, Cancel, before},
        {true, CloseBox, before},
        {false, OK, before},
    };
    for (const Case &c : cases) {
        k().settings.ErrorColors[3] = before;
        open(5);
        QColor offered;
        choose(QColor(0, 0, 255), c.chooserOk, &offered);
        EXPECT_EQ(offered, QColor(215, 255, 230)) << "the working colour is offered";
        // Closing the chooser gives the dialog back its activation, which
        // must not reload the working copy.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_EQ(form->ColourWork[3], c.chooserOk ? blue : before);
        if (c.close == OK)
            QTest::mouseClick(form->OKBtn, Qt::LeftButton);
        else if (c.close == Cancel)
            QTest::mouseClick(form->CancelBtn, Qt::LeftButton);
        else
            form->close();
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(k().settings.ErrorColors[3], c.after) << int(c.close) << c.chooserOk;
        EXPECT_EQ(k().settings.ErrorColors[4], 255u);
    }
    // The next showing draws both picture entries on the blue background.
    k().settings.ErrorColors[3] = blue;
    open(6);
    const QImage img = listImage();
    EXPECT_EQ(background(img, 5), QColor(0, 0, 255));
    EXPECT_EQ(background(img, 6), QColor(0, 0, 255));
}

TEST_F(ColourSettingsTest, CorrectEntriesCannotBeChanged) {
    k().settings.ErrorColors[2] = 0x2040F0;
    open(5);
    auto *list = form->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(1).center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_FALSE(form->ChangeBtn->isEnabled());
    EXPECT_TRUE(form->Shape[1]->isVisible());
    EXPECT_FALSE(form->Shape[5]->isVisible());
    // Whether a double click on a row opens the chooser, and with which
    // colour: a chooser that opens meets the timer inside its own loop.
    auto doubleClick = [&](int row, QColor *offered) {
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (QColorDialog *d = openChooser()) {
                opened = true;
                *offered = d->currentColor();
                d->reject();
            }
        });
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowRect(row).center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rowRect(row).center());
        QApplication::processEvents();
        return opened;
    };
    QColor offered;
    EXPECT_FALSE(doubleClick(1, &offered));
    EXPECT_FALSE(form->ChangeBtn->isEnabled());
    // A double click on a changeable entry opens the chooser with its colour.
    EXPECT_TRUE(doubleClick(4, &offered));
    EXPECT_EQ(offered, QColor(0xF0, 0x40, 0x20));
    EXPECT_TRUE(form->ChangeBtn->isEnabled());
}

TEST_F(ColourSettingsTest, CustomColoursComeFromMemoryAndReachControlIni) {
    // Reloads the settings with custom colours of their own.
    main.reset();
    start("English", "CustomColors=d0d0ff,12345,E6FFD7\r\n");
    form = std::make_unique<TForm11>();
    open(5);
    QList<QColor> offered;
    whenOpen<QColorDialog>([&](QColorDialog *d) {
        for (int i = 0; i < 16; ++i)
            offered.append(QColorDialog::customColor(i));
        // The user adds a custom colour, then cancels.
        QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
        d->reject();
    });
    QTest::mouseClick(form->ChangeBtn, Qt::LeftButton);
    ASSERT_EQ(offered.size(), 16);
    EXPECT_EQ(offered[0], QColor(0xFF, 0xD0, 0xD0));
    EXPECT_EQ(offered[1], QColor(0xD7, 0xFF, 0xE6));
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(offered[i], QColor(Qt::white)) << i;
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(offered[i].rgb(), qtFileCustomColour(i)) << "Qt's own file was used at slot " << i;
    ASSERT_EQ(k().CustomColors.size(), 16u);
    EXPECT_EQ(k().CustomColors[2], std::optional<Colour>(0x563412));
    QTest::mouseClick(form->CancelBtn, Qt::LeftButton);

    // Qt's slots are changed behind our back: the next opening offers the
    // values in memory all the same.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, QColor(1, 2, 3));
    open(2);
    offered.clear();
    whenOpen<QColorDialog>([&](QColorDialog *d) {
        for (int i = 0; i < 3; ++i)
            offered.append(QColorDialog::customColor(i));
        d->reject();
    });
    QTest::mouseClick(form->ChangeBtn, Qt::LeftButton);
    EXPECT_EQ(offered, (QList<QColor>{QColor(0xFF, 0xD0, 0xD0), QColor(0xD7, 0xFF, 0xE6), QColor(0x12, 0x34, 0x56)}));
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);

    // The main window's OK writes them, white slots left out.
    QTest::mouseClick(main->OKBtn, Qt::LeftButton);
    EXPECT_EQ(controlIni(), "[Screensaver.KIVO]\r\nLanguage=English\r\nCustomColors=D0D0FF,E6FFD7,563412\r\n"
                            "TwoDaySeason=0\r\nCatenary=1\r\nFast=0\r\nKIV2Prty=1\r\nTrainCompPreviewZoom=2\r\n"
                            "TrainCompositionPreview=1\r\nStretch=0\r\nShowAll=0\r\nErrColor0=255\r\n"
                            "ErrColor1=13684991\r\nErrColor2=255\r\nErrColor3=15138775\r\nErrColor4=255\r\n");
}

TEST_F(ColourSettingsTest, TranslatedTextsFitAndTheLabelsHotKeyFocusesTheList) {
    main.reset();
    start("Deutsch");
    form = std::make_unique<TForm11>();
    open(3);
    EXPECT_EQ(form->windowTitle(), "Farbeinstellungen");
    EXPECT_EQ(form->ListBox1->item(2)->text(), "fehlerhaftes Element, nicht ausgew\u00e4hlt");
    EXPECT_EQ(form->CancelBtn->text(), "&Abbrechen");
    EXPECT_EQ(form->ListBox1BitBtn->text(), "&E");
    const QFontMetrics fm(form->ListBox1->font());
    for (int i = 0; i < 7; ++i)
        EXPECT_LE(fm.horizontalAdvance(form->ListBox1->item(i)->text()) + 2, form->ListBox1->viewport()->width()) << i;
    for (int i = 0; i < 7; ++i) {
        EXPECT_GE(form->Shape[i]->x(), form->ListBox1->geometry().right());
        EXPECT_LE(form->Shape[i]->geometry().right(), form->width());
    }
    form->OKBtn->setFocus();
    QTest::keyClick(form.get(), Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ListBox1->hasFocus(); }));
    EXPECT_TRUE(form->Shape[3]->isVisible());
}

// The chooser is Qt's own, built with its controls from the start, whatever
// the application allows; the application's own choice stays as it was.
TEST_F(ColourSettingsTest, TheChooserIsQtsOwnAndLeavesTheApplicationsChoiceAlone) {
    for (const bool nativeDialogsOff : {false, true}) {
        SCOPED_TRACE(nativeDialogsOff);
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, nativeDialogsOff);
        TForm11 colours;
        EXPECT_TRUE(colours.ColorDialog1->testOption(QColorDialog::DontUseNativeDialog));
        EXPECT_FALSE(colours.ColorDialog1->findChildren<QPushButton *>().isEmpty());
        EXPECT_EQ(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs), nativeDialogsOff);
    }
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
}
