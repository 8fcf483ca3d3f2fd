// The main window as a keyboard user and a careful reader meet it: Enter and
// Escape from every control, the help's reports, the placement, every setting
// carried through OK from its own value, and every text from its own key.
#include "platform/Help.h"
#include "platform/HelpBrowserGui.h"
#include "tests/settings/MainWindowFixture.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>

using namespace kivo;
using namespace kivo::test;

namespace {

void showActive(QWidget &w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

// Key events as the window system delivers them: to the window, which hands
// them to the control with the focus.
void pressKey(QWidget &w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w.windowHandle(), key, mods);
}

// A hot key: QTest's widget path offers it to the shortcut map first, as the
// window system's key handling does.
void pressHotKey(QWidget &w, Qt::Key key) {
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, key, Qt::AltModifier);
}

struct KeyCase {
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};
const KeyCase kEnterKeys[] = {{"Enter", Qt::Key_Return, Qt::NoModifier},
                              {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};

const char *const kFocusableControls[] = {"NewSeasonChkBx", "CatenaryChkBx", "FastComputerChkBx", "PriorityChkBx",
                                          "CompTrnsBtn",    "AbouttrnsBtn",  "AboutTalvekBtn",    "AboutKIVOBtn",
                                          "OKBtn",          "LanguageCmbBx", "AboutBtn",          "HelpBtn"};

} // namespace

TEST_F(MainWindowTest, EnterAndKeypadEnterPressOkWhateverControlHasTheFocus) {
    for (const KeyCase &k : kEnterKeys) {
        for (const char *control : kFocusableControls) {
            SCOPED_TRACE(std::string(k.name) + " on " + control);
            install();
            auto w = makeWindow();
            QSignalSpy closed(w.get(), &TForm2::closed);
            showActive(*w);
            auto *c = w->findChild<QWidget *>(QLatin1String(control));
            ASSERT_NE(c, nullptr);
            c->setFocus();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->hasFocus(); }, 2000));
            pressKey(*w, k.key, k.mods);
            EXPECT_EQ(closed.count(), 1);
            EXPECT_TRUE(controlIni().contains("Language=Deutsch\r\nOwnKey=kept\r\nTwoDaySeason=0\r\n"));
            EXPECT_TRUE(boxes.boxes.empty());
        }
    }
}

TEST_F(MainWindowTest, EnterDoesNothingWhileOkIsHiddenOrDisabledAndEscapeClosesWithoutSaving) {
    install();
    auto w = makeWindow();
    QSignalSpy closed(w.get(), &TForm2::closed);
    showActive(*w);
    w->NewSeasonChkBx->setFocus();
    w->OKBtn->setEnabled(false);
    pressKey(*w, Qt::Key_Return);
    EXPECT_EQ(closed.count(), 0);
    w->OKBtn->setEnabled(true);

    // Escape is the close box: the window closes and nothing is written.
    QTest::keyClick(w->NewSeasonChkBx, Qt::Key_Space);
    ASSERT_TRUE(w->NewSeasonChkBx->isChecked());
    pressKey(*w, Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(controlIni(), kControlIni);
}

TEST_F(MainWindowTest, AltWithEachHotKeyReachesItsControl) {
    install({true, true, true}, kControlIni,
            "[Languages]\r\nCount=1\r\n1=Deutsch\r\n[Deutsch]\r\nForm2.CatenaryChkBx.Caption=Ober&leitung\r\n");
    auto w = makeWindow();
    QSignalSpy closed(w.get(), &TForm2::closed);
    showActive(*w);
    const bool catenary = w->CatenaryChkBx->isChecked();
    pressHotKey(*w, Qt::Key_L);
    // A hot key clicks its button the way a mouse click looks: pressed, then
    // released a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->CatenaryChkBx->isChecked() != catenary; }, 2000));
    const bool season = w->NewSeasonChkBx->isChecked();
    pressHotKey(*w, Qt::Key_S);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->NewSeasonChkBx->isChecked() != season; }, 2000));
    pressHotKey(*w, Qt::Key_O);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 2000));
}

TEST_F(MainWindowTest, TheWindowIsCentredOnTheScreenInBothDirections) {
    install();
    auto w = makeWindow();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    ASSERT_NE(screen.width() - 498, screen.height() - 322) << "a screen that tells width from height";
    EXPECT_EQ(w->pos(), QPoint((screen.width() - 498) / 2, (screen.height() - 322) / 2));
}

// ------------------------------------------------------------ settings

TEST_F(MainWindowTest, OkWritesEverySettingFromItsOwnValue) {
    // Seven flags, each with its own pattern over three runs (its number in
    // binary), so that a key read or written from another key's value fails
    // at least one run; the numbers differ from key to key and run to run.
    const char *const flags[] = {"TwoDaySeason", "Catenary", "Fast", "KIV2Prty", "TrainCompositionPreview",
                                 "Stretch",      "ShowAll"};
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        QByteArray section = "[Screensaver.KIVO]\r\n";
        for (int i = 0; i < 7; ++i)
            section += QByteArray(flags[i]) + "=" + QByteArray::number(((i + 1) >> run) & 1) + "\r\n";
        section += "TrainCompPreviewZoom=" + QByteArray::number(run + 2) + "\r\n";
        section += "Language=Deutsch\r\n";
        for (int c = 0; c < 5; ++c)
            section +=
                "ErrColor" + QByteArray::number(c) + "=" + QByteArray::number(1000 * run + 101 * (c + 1)) + "\r\n";
        section += "CustomColors=" + QByteArray::number(0x102030 + run, 16).toUpper() + ",ABCDEF\r\n";
        install({true, true, true}, section);
        auto w = makeWindow();
        showActive(*w);
        pressKey(*w, Qt::Key_Return);
        EXPECT_EQ(controlIni(), section);
    }
}

// ------------------------------------------------------------ texts

TEST_F(MainWindowTest, EveryTextComesFromItsOwnKey) {
    // A language whose every text is its own key, so a text read under a
    // wrong key shows the wrong name. Numbers get distinct values.
    QByteArray lng = "[Languages]\r\nCount=1\r\n1=Keys\r\n[Keys]\r\n";
    int number = 301;
    for (const fixtures::LanguageKey &k : fixtures::allLanguageKeys())
        lng += k.key + "=" + (k.number ? QByteArray::number(number++) : "<" + k.key + ">") + "\r\n";
    lng += "Helpfile=keys.hlp\r\n";
    install({true, true, true}, kControlIni, lng);
    auto w = makeWindow();
    const QString c = "<Form2.Caption>";
    EXPECT_EQ(w->windowTitle(), c + "...");
    const struct {
        QWidget *control;
        QString text;
    } controls[] = {
        {w->CompTrnsBtn, "<Form2.CompTrnsBtn.Caption>"},
        {w->AbouttrnsBtn, c + " <Form2.AbouttrnsBtn.Caption>"},
        {w->AboutKIVOBtn, c + " Brenmark"},
        {w->AboutTalvekBtn, c + " Talvek"},
        {w->AboutBtn, c},
        {w->HelpBtn, "<Form7.HelpBtn.Caption>"},
        {w->OKBtn, "&OK"},
        {w->NewSeasonChkBx, "<Form2.NewSeasonChkBx.Caption>"},
        {w->CatenaryChkBx, "<Form2.CatenaryChkBx.Caption>"},
        {w->FastComputerChkBx, "<Form2.FastComputerChkBx.Caption>"},
        {w->PriorityChkBx, "<Form2.PriorityChkBx.Caption>"},
        {w->Label1, "<Form2.Label1.Caption>"},
    };
    for (const auto &ctl : controls) {
        const QString shown = qobject_cast<QAbstractButton *>(ctl.control)
                                  ? qobject_cast<QAbstractButton *>(ctl.control)->text()
                                  : qobject_cast<QLabel *>(ctl.control)->text();
        EXPECT_EQ(shown, ctl.text) << ctl.control->objectName().toStdString();
    }
    EXPECT_EQ(w->Label1->x(), 301); // the first number of the list is Form2.Label1.Left
    EXPECT_EQ(w->LanguageCmbBx->toolTip(), "<Form2.lang_hint1>\n<Form2.lang_hint2>\n<Form2.lang_hint3>");
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(fresh.list.errmsg(i), "<Kivo_List.errmsg1_line" + QByteArray::number(i) + ">");
    const InstallMessages &m = fresh.list.installMessages;
    EXPECT_EQ(m.Form2_msg1, "<Form2.msg1>");
    EXPECT_EQ(m.Form1_msg2, "<Form1.msg2>");
    EXPECT_EQ(m.Form2_msg2_line2, "<Form2.msg2_line2>");
    EXPECT_EQ(m.Form2_msg2_line3, "<Form2.msg2_line3>");
    EXPECT_EQ(m.Form7_inDirLbl, "<Form7.inDirLbl.Caption>");
    EXPECT_EQ(fresh.list.HelpFile, "KIVO\\keys.hlp");
}

// ------------------------------------------------------------ help

namespace {

// Points PATH at a folder of its own for one test.
class OwnPath {
  public:
    explicit OwnPath(const QString &dir) : old_(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(dir)); }
    ~OwnPath() { qputenv("PATH", old_); }
    OwnPath(const OwnPath &) = delete;
    OwnPath &operator=(const OwnPath &) = delete;

  private:
    QByteArray old_;
};

void writeScript(const QString &path, const QByteArray &text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

const QByteArray kHelpLanguages = "[Languages]\r\nCount=2\r\n1=English\r\n2=Deutsch\r\n"
                                  "[Deutsch]\r\nHelpfile=hilfe.hlp\r\n"
                                  "Help.msg1=Kein Hilfeprogramm.\r\n"
                                  "Help.msg2=Keine Hilfedatei:\r\n"
                                  "Help.msg3=Startet nicht:\r\n"
                                  "Help.msg4=Fehler im Hilfeprogramm:\r\n";

} // namespace

// Records the guide's pages instead of showing them, for one test.
struct GuideRecorder {
    explicit GuideRecorder(GuideViewer viewer) { setGuideViewer(std::move(viewer)); }
    ~GuideRecorder() { setGuideViewer(&showGuideWindow); }
};

TEST_F(MainWindowTest, WithoutTheInstallationsHelpFileOrItsViewerTheGuideOpensAtTheMainTopicInTheLanguage) {
    QTemporaryDir bin;
    OwnPath path(bin.path());
    install({true, true, true}, kControlIni, kHelpLanguages);
    const QString file = windowsDir + "/Kivo/hilfe.hlp";
    QList<QUrl> shown;
    const GuideRecorder recorder([&](const QUrl &url) { shown << url; });
    auto w = makeWindow();
    struct Case {
        const char *language;
        bool winHelp, helpFile;
        const char *page;
    };
    const Case cases[] = {
        {"Deutsch", false, false, "qrc:/kivo/help/de/index.html#main"},
        {"Deutsch", false, true, "qrc:/kivo/help/de/index.html#main"},
        {"Deutsch", true, false, "qrc:/kivo/help/de/index.html#main"},
        {"English", false, false, "qrc:/kivo/help/en/index.html#main"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.winHelp ? " viewer" : "") + (c.helpFile ? " file" : ""));
        chooseLanguage(*w, c.language);
        QFile::remove(file);
        QFile::remove(bin.path() + "/winhlp32");
        if (c.helpFile)
            builder->writeFile("Kivo/hilfe.hlp", "help");
        // A viewer that would tell on itself.
        if (c.winHelp)
            writeScript(bin.path() + "/winhlp32", "#!/bin/sh\nexit 7\n");
        boxes.boxes.clear();
        shown.clear();
        QTest::mouseClick(w->HelpBtn, Qt::LeftButton);
        EXPECT_EQ(shown, QList<QUrl>{QUrl(QString::fromLatin1(c.page))});
        QTest::qWait(0);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join('\n').toStdString();
    }
    // The installation's copy of the guide goes first.
    builder->writeFile("Kivo/help/de/index.html", "<html><body><h2 id=\"main\">Hauptfenster</h2></body></html>");
    chooseLanguage(*w, "Deutsch");
    shown.clear();
    QTest::mouseClick(w->HelpBtn, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].isLocalFile());
    EXPECT_EQ(QFileInfo(shown[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(windowsDir + "/Kivo/help/de/index.html").canonicalFilePath());
    EXPECT_EQ(shown[0].fragment(), "main");
}

TEST_F(MainWindowTest, HelpStartsTheViewerOnTheFileAndReportsAViewerThatFails) {
    QTemporaryDir bin;
    OwnPath path(bin.path());
    install({true, true, true}, kControlIni, kHelpLanguages);
    builder->writeFile("Kivo/hilfe.hlp", "help");
    const QString file = windowsDir + "/Kivo/hilfe.hlp";
    const QString seen = bin.path() + "/seen";
    auto w = makeWindow();
    ASSERT_EQ(w->LanguageCmbBx->currentText(), "Deutsch");

    // A viewer that shows the file: no box, the viewer got the file's path.
    writeScript(bin.path() + "/winhlp32", "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(seen) + "'\n");
    writeScript(bin.path() + "/xdg-open", "#!/bin/sh\nexit 9\n"); // second choice, not used
    QTest::mouseClick(w->HelpBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile(seen).size() > 0; }, 10000));
    QFile s(seen);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(s.readAll()), file);
    QTest::qWait(0);
    EXPECT_TRUE(boxes.boxes.empty());

    // A viewer that starts and ends with an error is reported.
    writeScript(bin.path() + "/winhlp32", "#!/bin/sh\nexit 3\n");
    QTest::mouseClick(w->HelpBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 10000));
    EXPECT_EQ(boxes.boxes[0].text, "Fehler im Hilfeprogramm:\n" + bin.path() + "/winhlp32 (3)");

    // A viewer that cannot be started at all.
    boxes.boxes.clear();
    writeScript(bin.path() + "/winhlp32", "#!/nonexistent/interpreter\n");
    QTest::mouseClick(w->HelpBtn, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 10000));
    EXPECT_EQ(boxes.boxes[0].text, "Startet nicht:\n" + bin.path() + "/winhlp32");
}

// ------------------------------------------------------------ wheel

TEST_F(MainWindowTest, TheWheelChangesTheLanguageOnlyWhileTheListHasTheFocus) {
    install();
    auto w = makeWindow();
    showActive(*w);
    QComboBox *list = w->LanguageCmbBx;
    ASSERT_EQ(list->currentText(), "Deutsch");
    const QPoint at = list->rect().center();
    auto turn = [&] {
        // One notch towards the user: the next entry.
        QWheelEvent e(at, list->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list, &e);
    };
    w->OKBtn->setFocus();
    turn();
    EXPECT_EQ(list->currentText(), "Deutsch");
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, "Deutsch");
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 2000));
    turn();
    EXPECT_EQ(list->currentText(), "Leer");
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, "Leer");
}
