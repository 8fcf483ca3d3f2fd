/*
 * Lays out an installation on disk, runs the startup discovery on it and lets a test open the main
 * window against the result. A test calls install() first, as it sets the folder, the builder and
 * the startup state that the other members rely on, then makeWindow(), and reads the saved
 * settings back with controlIni(). Message boxes are collected in boxes, and program-wide state is
 * reached through fresh.list.
 */
#pragma once
// The main window's test fixture: an installation in a temporary folder with
// a Control.ini and a language file, and a fresh program-wide state.
#include "catalogue/Kivo_List.h"
#include "platform/Ansi.h"
#include "program/Startup.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

using kivo::fixtures::InstallationBuilder;

// The foreign sections, the comment and OwnKey are there to show that saving keeps them. Language
// is in lower case and is saved as the listed name Deutsch; TwoDaySeason is absent, so OK has to
// add it.
inline const QByteArray kControlIni = "[Screensaver.Starfield]\r\n"
                                      "Density=40\r\n"
                                      "; a comment that stays\r\n"
                                      "\r\n"
                                      "[Screensaver.KIVO]\r\n"
                                      "Catenary=0\r\n"
                                      "Fast=1\r\n"
                                      "KIV2Prty=0\r\n"
                                      "Language=deutsch\r\n"
                                      "OwnKey=kept\r\n"
                                      "[Other]\r\n"
                                      "x = 1\r\n";

// Leer has a section without texts and with a Left that is not a number, so choosing it exercises
// the defaults. \xFC is the Windows-1252 byte for ü.
inline const QByteArray kLanguages = "[Languages]\r\n"
                                     "Count=3\r\n"
                                     "1=English\r\n"
                                     "2=Deutsch\r\n"
                                     "3=Leer\r\n"
                                     "[Deutsch]\r\n"
                                     "Form2.Caption=Info\r\n"
                                     "Form2.CompTrnsBtn.Caption=&Z\xFCge zusammenstellen\r\n"
                                     "Form2.AbouttrnsBtn.Caption=die &Z\xFCge\r\n"
                                     "Form2.CatenaryChkBx.Caption=&Oberleitung\r\n"
                                     "Form2.Label1.Left=300\r\n"
                                     "Form7.HelpBtn.Caption=&Hilfe\r\n"
                                     "Helpfile=Kivo_Vovo_de.hlp\r\n"
                                     "Kivo_List.errmsg1_line4=Bilddatei\r\n"
                                     "Form2.msg1=Keine Installation gefunden.\r\n"
                                     "[Leer]\r\n"
                                     "Form2.Label1.Left=abc\r\n";

// The parts to create; the default is a complete installation. Without dataDir no language file is
// written either.
struct Installation {
    bool first = true, second = true, dataDir = true;
};

class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    void install(const Installation &i = {}, const QByteArray &ini = kControlIni, const QByteArray &lng = kLanguages) {
        // Each installation gets a folder of its own.
        windowsDir = tmp.path() + QStringLiteral("/windows%1").arg(++installs);
        builder = std::make_unique<InstallationBuilder>(windowsDir);
        if (i.dataDir) {
            builder->makeDataDir();
            builder->writeLanguageFile(lng);
        }
        if (i.first)
            builder->addScreensaver("Kivo.scr");
        if (i.second)
            builder->addScreensaver("KIVO Screensaver.scr");
        // A null ini means no Control.ini at all, whereas an empty but non-null one still writes
        // the file.
        if (!ini.isNull())
            builder->writeControlIni(ini);
        // Discovery comes last because it looks at the files made above.
        fresh.list.start = discoverStartup({"/c"}, builder->systemRoot());
    }

    std::unique_ptr<TForm2> makeWindow() { return std::make_unique<TForm2>(); }

    // Gives the raw bytes with their CR LF pairs; a file that cannot be opened looks the same as
    // an empty one.
    QByteArray controlIni() const {
        QFile f(windowsDir + "/Control.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Declared before builder and so destroyed after it: the folder outlives the object that
    // writes into it.
    QTemporaryDir tmp;
    test::FreshKivo fresh;
    test::MessageRecorder boxes;
    std::unique_ptr<InstallationBuilder> builder;
    QString windowsDir;
    int installs = 0;
};

// Chooses a language as a user would. setCurrentIndex alone does not send activated, which
// QComboBox keeps for user choices, so it is emitted by hand. A name not in the list fails the
// test, but the assertion leaves only this function and the caller runs on.
inline void chooseLanguage(TForm2 &w, const QString &name) {
    const int i = w.LanguageCmbBx->findText(name);
    ASSERT_GE(i, 0);
    w.LanguageCmbBx->setCurrentIndex(i);
    emit w.LanguageCmbBx->activated(i);
}

} // namespace kivo::test
