// The main window on an installation under a folder whose name Windows-1252
// cannot hold (a home folder in Cyrillic, Greek or Japanese), and on
// settings and language files that are FIFOs.
#include "catalogue/Kivo_List.h"
#include "program/Startup.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kivo;
using kivo::fixtures::InstallationBuilder;

namespace {

const QByteArray kControlIni = "[Screensaver.KIVO]\r\nCatenary=1\r\nLanguage=Deutsch\r\n";
const QByteArray kLanguages = "[Languages]\r\nCount=2\r\n1=English\r\n2=Deutsch\r\n"
                              "[Deutsch]\r\nForm2.CatenaryChkBx.Caption=&Oberleitung\r\n";

class ForeignInstallTest : public ::testing::Test {
  protected:
    // A complete installation in windowsDir under the temporary folder.
    InstallationBuilder &install(const QString &windowsDir, bool dataDir = true) {
        root = tmp.path() + "/" + windowsDir;
        builder = std::make_unique<InstallationBuilder>(root);
        builder->addScreensaver("Kivo.scr");
        if (dataDir) {
            builder->makeDataDir();
            builder->writeLanguageFile(kLanguages);
        }
        builder->writeControlIni(kControlIni);
        return *builder;
    }
    void start() { fresh.list.start = discoverStartup({"/c"}, builder->systemRoot()); }
    QByteArray controlIni() const {
        QFile f(root + "/Control.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir tmp;
    QString root;
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    std::unique_ptr<InstallationBuilder> builder;
};

} // namespace

TEST_F(ForeignInstallTest, FoundReadAndSavedUnderAFolderInAnyScript) {
    for (const char *folder : {"Пользователь/windows", "Χρήστης/windows", "ユーザー/windows"}) {
        SCOPED_TRACE(folder);
        install(QString::fromUtf8(folder));
        start();
        EXPECT_TRUE(fresh.list.start.ScreensaverInstalled);
        EXPECT_TRUE(fresh.list.start.DataDirExists);
        EXPECT_EQ(fresh.list.start.SystemRootDir, QFile::encodeName(root));
        boxes.boxes.clear();
        TForm2 w;
        w.show();
        w.FormActivate();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.texts().join("|").toStdString();
        // The language file was read: its languages are listed, its texts shown.
        EXPECT_EQ(w.LanguageCmbBx->count(), 2);
        EXPECT_EQ(w.CatenaryChkBx->text(), "&Oberleitung");
        EXPECT_TRUE(w.CatenaryChkBx->isChecked());
        w.CatenaryChkBx->click();
        w.OKBtn->click();
        EXPECT_TRUE(controlIni().startsWith("[Screensaver.KIVO]\r\nCatenary=0\r\nLanguage=Deutsch\r\n"))
            << controlIni().toStdString();
    }
}

TEST_F(ForeignInstallTest, TheMissingDataDirectoryIsReportedWithTheFoldersOwnName) {
    install(QString::fromUtf8("Пользователь/windows"), false);
    start();
    TForm2 w;
    boxes.boxes.clear();
    w.show();
    w.FormActivate();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "KIVO screensaver is not properly installed:\nKIVO subdirectory not found\n"
                                   "in directory " +
                                       root);
}

// A Control.ini and a language file that are FIFOs read as missing files:
// the window opens with the built-in texts and the default settings instead
// of waiting for a writer for ever.
TEST_F(ForeignInstallTest, SettingsAndLanguageFilesThatAreFifosReadAsMissing) {
    install("windows");
    ASSERT_TRUE(QFile::remove(root + "/Control.ini"));
    ASSERT_TRUE(QFile::remove(root + "/Kivo/Kivo_Vovo.lng"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/Control.ini").constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/Kivo/Kivo_Vovo.lng").constData(), 0600), 0);
    start();
    TForm2 w;
    w.show();
    w.FormActivate();
    EXPECT_EQ(fresh.list.settings.CurrentLanguage, QByteArray("English"));
    EXPECT_EQ(w.CatenaryChkBx->text(), "Catenar&y");
    EXPECT_EQ(w.LanguageCmbBx->count(), 1);
}
