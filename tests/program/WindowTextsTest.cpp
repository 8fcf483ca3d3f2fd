// Every window of configuration mode, in every language of the demo: no
// text cut off by its control, no hot key shared by two controls, and one
// font family everywhere. The windows are found as they exist, so a window
// added to configuration mode is checked without a change here.
#include "tests/support/WindowTexts.h"
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "editor/Kivo_Unit7.h"
#include "platform/KivoApplicationGui.h"
#include "preview/Kivo_Unit10.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/DemoWindows.h"
#include "tests/support/TabWalk.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

class ConfigurationWindows : public ::testing::TestWithParam<const char *>, protected test::DemoWindows {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open("[Screensaver.KIVO]\r\nLanguage=" + QByteArray(GetParam()) + "\r\n"));
    }
    void TearDown() override { close(); }

    // Each window as the user sees it: shown and active, so that it has
    // taken its texts from the language.
    template <class Check> void forEachWindowShown(Check check) {
        for (QWidget *w : std::as_const(windows)) {
            SCOPED_TRACE(w->objectName().toStdString());
            w->show();
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            check(w);
            w->hide();
        }
    }
};

TEST_P(ConfigurationWindows, TheMainWindowShowsTheLanguageOfControlIni) {
    // Every check below runs in the language that this run names.
    ASSERT_NE(main, nullptr);
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, QByteArray(GetParam()));
    main->hide();
}

TEST_P(ConfigurationWindows, NoTextIsCutOff) {
    ASSERT_GE(windows.size(), 4); // the main window and the three about boxes at least
    forEachWindowShown([](QWidget *w) {
        const QStringList cut = test::cutTexts(w);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    });
}

TEST_P(ConfigurationWindows, NoTwoControlsShareAHotKey) {
    forEachWindowShown([](QWidget *w) {
        const QStringList clashes = test::hotKeyClashes(w);
        EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
    });
}

TEST_P(ConfigurationWindows, NoTwoControlsShareAHotKeyWithATrainLoadedInTheEditor) {
    // A loaded train enables the editor's lists, properties and commands and
    // names its wagons in the menus; the preview window shows beside it.
    TForm7 *editor = forms().Form7;
    ASSERT_NE(editor, nullptr);
    fresh.list.settings.CompositionPreviewOn = true;
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    for (const char *dir : {"Trains", "Special", "Person"}) {
        SCOPED_TRACE(dir);
        const int d = editor->DirCmbBox->findText(QLatin1String(dir));
        ASSERT_GE(d, 0);
        editor->DirCmbBox->setCurrentIndex(d);
        emit editor->DirCmbBox->activated(d);
        ASSERT_GT(editor->TrainsCmbBox->count(), 0);
        editor->TrainsCmbBox->setCurrentIndex(0);
        emit editor->TrainsCmbBox->activated(0);
        ASSERT_FALSE(editor->CurrentTrainName.isEmpty());
        ASSERT_GT(editor->ListBox2->count(), 0);
        // A wagon chosen in each list names it in that list's menu.
        editor->ListBox1->setCurrentRow(0);
        editor->ListBox1Click();
        editor->ListBox2->setCurrentRow(0);
        editor->ListBox2Click();
        for (QWidget *w : {static_cast<QWidget *>(editor), static_cast<QWidget *>(forms().Form10)}) {
            SCOPED_TRACE(w->objectName().toStdString());
            const QStringList clashes = test::hotKeyClashes(w);
            EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
        }
    }
    editor->hide();
}

TEST_P(ConfigurationWindows, EveryControlMessageBoxAndHintUsesTheProgramsFont) {
    const QString family = KivoApplication::programFont().family();
    forEachWindowShown([&](QWidget *w) {
        QList<QWidget *> all = w->findChildren<QWidget *>();
        all << w;
        for (QWidget *c : all)
            EXPECT_EQ(c->font().family(), family) << c->objectName().toStdString();
    });
    QMessageBox box(QMessageBox::Information, QStringLiteral("Kivo_Vovo"), QStringLiteral("text"));
    for (QWidget *c : box.findChildren<QWidget *>())
        EXPECT_EQ(c->font().family(), family) << c->metaObject()->className();
    EXPECT_EQ(QToolTip::font().family(), family);
    EXPECT_EQ(QToolTip::font().pixelSize(), KivoApplication::programFont().pixelSize());
}

TEST_P(ConfigurationWindows, TabGoesThroughEveryWindowInReadingOrder) {
    forEachWindowShown([](QWidget *w) {
        const QStringList faults = test::tabOrderFaults(w);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    });
}

TEST_P(ConfigurationWindows, TabGoesThroughTheEditorInReadingOrderWithATrainLoaded) {
    // A loaded train enables the lists, the properties and the commands.
    TForm7 *editor = forms().Form7;
    ASSERT_NE(editor, nullptr);
    editor->show();
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    ASSERT_GT(editor->TrainsCmbBox->count(), 0);
    editor->TrainsCmbBox->setCurrentIndex(0);
    emit editor->TrainsCmbBox->activated(0);
    ASSERT_TRUE(editor->ListBox1->isEnabled());
    const QStringList faults = test::tabOrderFaults(editor);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    editor->hide();
}

INSTANTIATE_TEST_SUITE_P(DemoLanguages, ConfigurationWindows, ::testing::Values("English", "Deutsch", "Nederlands"),
                         [](const auto &info) { return std::string(info.param); });

} // namespace
