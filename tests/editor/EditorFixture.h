#pragma once
// A throw-away installation with a few wagons and trains, and the train
// editor opened on it as the main window opens it. Tests drive the editor as
// a user would and read the train files back byte for byte.
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/WagonTable.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "platform/Ansi.h"
#include "preview/Kivo_Unit10.h"
#include "tests/support/FreshKivo.h"
#include "tests/support/MessageRecorder.h"
#include "tools/fixtures/BmpWriter.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kivo::test {

inline std::string str(const QByteArray &b) { return b.toStdString(); }
inline std::string str(const QString &s) { return s.toStdString(); }

// A small picture on the transparent green, with a body of its own colour.
inline QImage wagonPicture(int w, int h, QRgb body) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = h / 3; y < h; ++y)
        for (int x = 1; x < w - 1; ++x)
            img.setPixel(x, y, body);
    return img;
}

class EditorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        inst = std::make_unique<fixtures::InstallationBuilder>(tmp.path() + "/windows");
        inst->makeDataDir();
        KivoList &k = fresh.list;
        k.start.SystemRootDir = inst->systemRoot();
        k.start.DataDir = inst->dataDir();
        k.start.DataDirExists = true;
        k.FileListBox2.Directory = k.WagonDir();
        k.FileListBox2.Mask = "*.wgn";
        k.settings.CompositionPreviewOn = false;
        pictureLoadCache().clear();
    }
    void TearDown() override {
        ed.reset();
        forms().Form8 = nullptr;
        forms().Form10 = nullptr;
    }

    void wagon(const QByteArray &base, const QByteArray &name, int bits = 24) {
        inst->addWagon(base + ".wgn", "NAAM=" + name + "\r\nBITMAP=" + base + ".BMP\r\n");
        inst->addPicture(base + ".BMP", wagonPicture(40, 20, qRgb(40 + bits, 0, 200)), {bits});
    }
    void train(const QByteArray &dir, const QByteArray &name, const QByteArray &text) {
        inst->addTrain(dir, name, text);
    }
    QString trainPath(const QByteArray &dir, const QByteArray &name) const {
        return inst->path("Kivo/" + QString::fromLatin1(dir) + "/" + fromAnsi(name) + ".trn");
    }
    // The bytes of a train file; null when there is none.
    QByteArray trainBytes(const QByteArray &dir, const QByteArray &name) const {
        QFile f(trainPath(dir, name));
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray b = f.readAll();
        return b.isNull() ? QByteArray("") : b;
    }
    bool trainExists(const QByteArray &dir, const QByteArray &name) const {
        return QFile::exists(trainPath(dir, name));
    }

    // Every file under the Windows directory with its bytes.
    QMap<QString, QByteArray> tree() const {
        QMap<QString, QByteArray> out;
        QDirIterator it(inst->windowsDir(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString p = it.next();
            QFile f(p);
            out.insert(p, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<dir>"));
        }
        return out;
    }

    // Opens the editor as the main window does.
    void open() {
        BuildWagonTable();
        if (!ed) {
            ed = std::make_unique<TForm7>();
            new TForm8(ed.get());
            new TForm10(ed.get());
        }
        FillWagonLists(ed->ListBox1, ed->ListBox1DF, true);
        ListTrainFiles(ed->TrainsCmbBox);
        ed->TrainName->setText(QString());
        ed->OpenPending = true;
        fresh.list.DuplicateNamesSeen = false;
        ed->show();
        QCoreApplication::processEvents();
    }

    // The user picks an entry of a drop-down list.
    void choose(QComboBox *box, const QByteArray &text) {
        const int i = box->findText(fromAnsi(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
        ASSERT_GE(i, 0) << str(text);
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    void loadTrain(const QByteArray &name) { choose(ed->TrainsCmbBox, name); }
    void chooseDir(const QByteArray &dir) { choose(ed->DirCmbBox, dir); }

    void click(QAbstractButton *b) {
        ASSERT_TRUE(b->isEnabled()) << str(b->objectName());
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void clickRow(QListWidget *list, int row) {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
    // Adds the available wagon of this name, as a user would.
    void add(const QByteArray &name) {
        const int row = ed->ListBox1->row(ed->ListBox1->findItems(fromAnsi(name), Qt::MatchExactly).value(0));
        ASSERT_GE(row, 0) << str(name);
        clickRow(ed->ListBox1, row);
        click(ed->AddSpdBtn);
    }
    QList<QByteArray> composition() const { return listItems(ed->ListBox2); }
    QList<QByteArray> marks() const { return listItems(ed->ErrorItemsListBox); }

    // Runs f on the train-name dialog once it is shown by what follows.
    void whenNameDialogShows(std::function<void(TForm8 *)> f) {
        QTimer::singleShot(0, ed.get(), [f] {
            QTRY_VERIFY(forms().Form8 && forms().Form8->isVisible());
            f(forms().Form8);
        });
    }
    // Types the name and presses OK; when the dialog stays open, Cancel.
    void answerName(const QString &name) {
        whenNameDialogShows([name](TForm8 *d) {
            d->NameEdit->setText(name);
            QTest::mouseClick(d->OKBtn, Qt::LeftButton);
            if (d->isVisible())
                QTest::mouseClick(d->CancelBtn, Qt::LeftButton);
        });
    }
    void cancelName() {
        whenNameDialogShows([](TForm8 *d) { QTest::mouseClick(d->CancelBtn, Qt::LeftButton); });
    }

    int errorBoxes() const {
        int n = 0;
        for (const auto &b : rec.boxes)
            n += b.kind == RecordedMessage::Error;
        return n;
    }

    QTemporaryDir tmp;
    FreshKivo fresh;
    MessageRecorder rec;
    std::unique_ptr<fixtures::InstallationBuilder> inst;
    std::unique_ptr<TForm7> ed;
};

// Train file text with CR LF lines.
inline QByteArray lines(std::initializer_list<const char *> ls) {
    QByteArray out;
    for (const char *l : ls)
        out += QByteArray(l) + "\r\n";
    return out;
}

} // namespace kivo::test
