#pragma once
// A throw-away installation for the dialog tests: a Windows directory with a
// Control.ini, the demo language file and wagons written by the test, the
// main window (which loads the settings, the language and the custom
// colours) and the catalogue built from the wagon files.
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/WagonTable.h"
#include "program/Startup.h"
#include "settings/Kivo_Unit2.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/InstallationBuilder.h"
#include "tools/fixtures/LanguageFileText.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kivo::test {

enum WagonFlag { Loco = 1, Pass = 2, Goods = 4, Hidden = 8 };

// A picture of w x h in one colour (never pure green).
inline QImage plainPicture(int w, int h, QColor colour = QColor(90, 40, 30)) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

class DialogsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        builder = std::make_unique<fixtures::InstallationBuilder>(tmp.path() + QStringLiteral("/windows"));
        builder->makeDataDir();
        builder->addScreensaver();
        builder->writeLanguageFile(fixtures::languageFileText());
    }

    void TearDown() override {
        main.reset();
        forms().Form2 = nullptr;
    }

    // A wagon file and, unless picture is null, its picture (24 bpp).
    void wagon(const QByteArray &file, const QByteArray &name, const QByteArray &bitmap, int flags = Goods,
               const QImage &picture = plainPicture(100, 40), const QList<QByteArray> &description = {"First line"}) {
        QByteArray t = "NAAM=" + name + "\r\nBITMAP=" + bitmap + "\r\n";
        t += QByteArray("LOCOMOTIEF=") + (flags & Loco ? "1" : "0") + "\r\n";
        t += QByteArray("PASSAGIER=") + (flags & Pass ? "1" : "0") + "\r\n";
        t += QByteArray("GOEDEREN=") + (flags & Goods ? "1" : "0") + "\r\n";
        if (flags & Hidden)
            t += "DONTSHOW=1\r\n";
        for (const QByteArray &d : description)
            t += "*" + d + "\r\n";
        builder->addWagon(file, t);
        if (!picture.isNull())
            builder->addPicture(bitmap, picture);
    }

    // Control.ini with the language and further lines of the section, the
    // start-up state, the main window, and the catalogue.
    void start(const QByteArray &language = "English", const QByteArray &moreKeys = {}) {
        builder->writeControlIni("[Screensaver.KIVO]\r\nLanguage=" + language + "\r\n" + moreKeys);
        fresh.list.start = discoverStartup({"/c"}, builder->systemRoot());
        main = std::make_unique<TForm2>();
        BuildWagonTable();
    }

    QByteArray controlIni() const {
        QFile f(builder->path(QStringLiteral("Control.ini")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    KivoList &k() { return fresh.list; }

    QTemporaryDir tmp;
    FreshKivo fresh;
    MessageRecorder boxes;
    std::unique_ptr<fixtures::InstallationBuilder> builder;
    std::unique_ptr<TForm2> main;
};

// The colour chooser while it is open, else null.
inline QColorDialog *openChooser() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QColorDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Runs f on the modal window of type W as soon as it is open (from inside
// the modal loop that is about to start).
template <class W> void whenOpen(std::function<void(W *)> f) {
    QTimer::singleShot(0, [f] {
        W *w = nullptr;
        const bool open = QTest::qWaitFor([&] {
            for (QWidget *t : QApplication::topLevelWidgets())
                if (auto *c = qobject_cast<W *>(t); c && c->isVisible() && QApplication::activeModalWidget() == c)
                    w = c;
            return w != nullptr;
        });
        if (!open)
            ADD_FAILURE() << "the window did not open";
        if (w)
            f(w);
    });
}

} // namespace kivo::test
