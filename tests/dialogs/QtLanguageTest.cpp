// Qt's own texts follow the program's language: the colour chooser, the
// context menu of an edit field, and the standard buttons speak Deutsch and
// Nederlands from Qt's translations, from the start and after a change in the
// main window's language box; a language that Qt does not translate stays
// English; the language file's own texts are never replaced by Qt's.
#include "dialogs/Kivo_Unit11.h"
#include "platform/QtTranslations.h"
#include "settings/Kivo_Unit2.h"
#include "tests/dialogs/DialogsFixture.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

using namespace kivo;
using namespace kivo::test;

namespace {

// Reads four texts that Qt itself supplies and compares them with the wording expected for a
// language. The fixture tests set a language through start() or chooseLanguage(), let shownTexts()
// open the colour chooser and an edit field's menu, and pass the result to expectTexts(). The
// colour settings window is kept between calls, so a change of language also meets a window that
// already exists. Qt's translations apply to the whole process, which is why TearDown() sets them
// back.
struct QtTexts {
    QString title;
    QString addCustom;
    QString cancel;
    QString undo;
};

// These are the source texts in Qt's code, shown when no translation is loaded. The ampersands
// mark the shortcut letters and are part of the comparison.
const QtTexts kEnglish = {"Select Color", "&Add to Custom Colors", "Cancel", "&Undo"};
const QtTexts kGerman = {"Farbauswahl", "Zu benutzerdefinierten Farben &hinzufügen", "Abbrechen", "&Rückgängig"};
const QtTexts kDutch = {"Kleur selecteren", "Aan &eigen kleuren toevoegen", "Annuleren", "&Ongedaan maken"};

bool qtTranslationsInstalled() {
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    return QFileInfo::exists(dir + "/qtbase_de.qm") && QFileInfo::exists(dir + "/qtbase_nl.qm");
}

class QtLanguageTest : public DialogsFixture {
  protected:
    // After a skip the test body does not run, but GoogleTest still calls TearDown(), so that has
    // to work without the base SetUp().
    void SetUp() override {
        if (!qtTranslationsInstalled())
            GTEST_SKIP() << "Qt's translations are not installed (Debian package qt6-translations-l10n)";
        DialogsFixture::SetUp();
    }
    void TearDown() override {
        // The window goes before the base fixture takes down what the tests ran on; as a member it
        // would otherwise live until the fixture's destructor.
        colours.reset();
        DialogsFixture::TearDown();
        useQtTranslations(QStringLiteral("English"));
    }

    // Opens the colour settings and their chooser as a user does, and reads
    // the chooser's title and buttons and an edit field's context menu.
    QtTexts shownTexts() {
        if (!colours)
            colours = std::make_unique<TForm11>();
        colours->SelectEntry(3);
        colours->show();
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_TRUE(QTest::qWaitFor([&] { return colours->OpeningDone(); }));
        QtTexts shown;
        // Set up before the click on ChangeBtn, since that click opens the chooser this handler
        // reads and closes.
        whenOpen<QColorDialog>([&](QColorDialog *d) {
            shown.title = d->windowTitle();
            for (QPushButton *b : d->findChildren<QPushButton *>()) {
                // Each of the three languages is known by a piece of its text. In any other
                // language addCustom stays empty and the comparison fails.
                if (b->text().contains(QLatin1String("&Add")) || b->text().contains(QLatin1String("hinzuf")) ||
                    b->text().contains(QLatin1String("toevoegen")))
                    shown.addCustom = b->text();
                // The cancel button is found by its role in the button box, so its text may be in
                // any language.
                if (b->text() != QLatin1String("OK") && d->findChild<QDialogButtonBox *>() &&
                    d->findChild<QDialogButtonBox *>()->buttonRole(b) == QDialogButtonBox::RejectRole)
                    shown.cancel = b->text();
            }
            d->reject();
        });
        QTest::mouseClick(colours->ChangeBtn, Qt::LeftButton);
        colours->hide();
        QLineEdit edit;
        // The caller owns the menu, which is also a child of edit. Declared after edit, it is
        // destroyed first and so is not deleted twice.
        std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        // The text can carry the shortcut after a tab: "&Undo\tCtrl+Z" gives "&Undo".
        shown.undo = menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0);
        return shown;
    }

    void expectTexts(const QtTexts &shown, const QtTexts &wanted) {
        EXPECT_EQ(shown.title, wanted.title);
        EXPECT_EQ(shown.addCustom, wanted.addCustom);
        EXPECT_EQ(shown.cancel, wanted.cancel);
        EXPECT_EQ(shown.undo, wanted.undo);
    }

    // Chooses a language in the main window's box with the keyboard.
    void chooseLanguage(const QString &name) {
        QComboBox *box = main->LanguageCmbBx;
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        box->setFocus();
        const int wanted = box->findText(name);
        ASSERT_GE(wanted, 0) << name.toStdString();
        while (box->currentIndex() != wanted) {
            const int before = box->currentIndex();
            QTest::keyClick(box, wanted > before ? Qt::Key_Down : Qt::Key_Up);
            // A key press that does not move the box ends the test here instead of looping for
            // ever.
            ASSERT_NE(box->currentIndex(), before);
        }
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TForm11> colours;
};

} // namespace

TEST_F(QtLanguageTest, QtsOwnTextsSpeakTheLanguageTheProgramStartsIn) {
    const std::pair<const char *, QtTexts> cases[] = {
        {"Deutsch", kGerman}, {"Nederlands", kDutch}, {"English", kEnglish}};
    for (const auto &[language, texts] : cases) {
        SCOPED_TRACE(language);
        // Both windows go before start(), so each language is tested as a fresh start and not as a
        // change.
        colours.reset();
        main.reset();
        start(language);
        expectTexts(shownTexts(), texts);
    }
}

TEST_F(QtLanguageTest, QtsOwnTextsFollowTheLanguageBox) {
    start("English");
    expectTexts(shownTexts(), kEnglish);
    // The steps go from one translation straight to another, back to English, and then to a
    // translation that was loaded before.
    const std::pair<const char *, QtTexts> steps[] = {
        {"Deutsch", kGerman}, {"Nederlands", kDutch}, {"English", kEnglish}, {"Nederlands", kDutch}};
    for (const auto &[language, texts] : steps) {
        SCOPED_TRACE(language);
        chooseLanguage(QString::fromLatin1(language));
        EXPECT_EQ(k().settings.CurrentLanguage, QByteArray(language));
        expectTexts(shownTexts(), texts);
    }
}

TEST_F(QtLanguageTest, TheLanguageFilesTextsStayOverQts) {
    start("English");
    chooseLanguage(QStringLiteral("Deutsch"));
    QCoreApplication::processEvents();
    EXPECT_EQ(main->CompTrnsBtn->text(), QStringLiteral("&Züge zusammenstellen"));
    // Called only to create and open the colour settings; the texts it returns are not needed.
    shownTexts();
    // The colour settings' own cancel button has the language file's text,
    // not Qt's "Abbrechen" of the chooser.
    EXPECT_EQ(colours->CancelBtn->text(), QStringLiteral("&Abbrechen"));
}

TEST_F(QtLanguageTest, ALanguageQtDoesNotTranslateStaysEnglish) {
    // Written before start() so that the program finds these three languages. Kivonian has a text
    // for the program's button but no translation in Qt.
    builder->writeLanguageFile("[Languages]\r\nCount=3\r\n1=English\r\n2=Kivonian\r\n3=Deutsch\r\n\r\n"
                               "[Kivonian]\r\nForm2.CompTrnsBtn.Caption=&Vovo kivo\r\n\r\n"
                               "[Deutsch]\r\nForm2.CompTrnsBtn.Caption=&Z\xfcge\r\n");
    start("Deutsch");
    // Starting in German matters: the English texts at the end then show that Qt's German ones
    // were taken away again.
    expectTexts(shownTexts(), kGerman);
    chooseLanguage(QStringLiteral("Kivonian"));
    EXPECT_EQ(main->CompTrnsBtn->text(), QStringLiteral("&Vovo kivo"));
    expectTexts(shownTexts(), kEnglish);
}

TEST(QtTranslations, LanguagesAreKnownByTheirOwnAndTheirEnglishNames) {
    // Case and surrounding spaces do not count. An unknown or empty name gives QLocale::C.
    const std::pair<const char *, QLocale::Language> cases[] = {
        {"Deutsch", QLocale::German},       {"deutsch", QLocale::German},
        {"German", QLocale::German},        {"Nederlands", QLocale::Dutch},
        {" Dutch ", QLocale::Dutch},        {"English", QLocale::English},
        {"Kivonian", QLocale::C},           {"", QLocale::C},
        {"Fran\u00e7ais", QLocale::French},
    };
    for (const auto &[name, language] : cases)
        EXPECT_EQ(localeOfLanguageName(QString::fromUtf8(name)).language(), language) << name;
}
