#pragma once
// An installation with wagon pictures made by code, a fake editor, and the
// preview window (a top-level child of the editor, as in the program), the
// copy window and the item dialog.
#include "FakeEditor.h"
#include "tests/catalogue/WagonDirFixture.h"
#include "tests/support/MessageRecorder.h"

#include "catalogue/ScrollBoxWidget.h"
#include "catalogue/WagonImageWidget.h"
#include "dialogs/Kivo_Unit13.h"
#include "platform/BmpReader.h"
#include "preview/Kivo_Unit10.h"
#include "preview/Kivo_Unit12.h"
#include "tools/fixtures/BmpWriter.h"

#include <QBuffer>
#include <QFrame>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace kivo::test {

// A wagon of many colours with pure green around its body (the transparent
// colour) and nowhere else; seed makes each picture's pixels its own.
inline QImage wagonImage(int w, int h, int seed) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool body = x >= 2 && x < w - 2 && y >= 3;
            const int r = (x * 5 + seed * 40) & 0xF8, g = (y * 9 + seed * 17) & 0xF8, b = (x + y + seed * 60) & 0xF8;
            img.setPixel(x, y, body ? qRgb(r, g == 248 ? 240 : g, b) : qRgb(0, 255, 0));
        }
    return img;
}

class PreviewFixture : public ::testing::Test {
  protected:
    PreviewFixture() {
        editor = std::make_unique<FakeEditor>();
        copy = std::make_unique<TForm12>();
        item = std::make_unique<TForm13>();
        form = new TForm10(editor.get());
        form->resize(958, 144);
    }
    ~PreviewFixture() override {
        delete form;
        editor.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A catalogue row named name whose picture is written at the given depth.
    int wagon(const QByteArray &name, QSize size, fixtures::BmpOptions options = {24}) {
        const QByteArray file = name + ".bmp";
        dir.write(QString::fromLatin1(file),
                  fixtures::writeBmp(wagonImage(size.width(), size.height(), seed++), options));
        return row(name, file);
    }
    // A row whose picture file is a PNG: a format the bitmap reader does not know.
    int foreignWagon(const QByteArray &name) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        wagonImage(80, 40, seed++).save(&buffer, "PNG");
        dir.write(QString::fromLatin1(name + ".bmp"), png);
        return row(name, name + ".bmp");
    }
    // A row whose picture file does not exist.
    int missingWagon(const QByteArray &name) { return row(name, name + ".bmp"); }

    int row(const QByteArray &name, const QByteArray &bitmap) {
        WagonRecord r;
        r.Info.Name = name;
        r.Info.Bitmap = bitmap;
        r.Info.FileName = name + ".wgn";
        k().WagonTable.push_back(r);
        k().WagonCount = std::uint16_t(k().WagonTable.size());
        editor->ListBox1->addItem(fromAnsi(name));
        return int(k().WagonTable.size()) - 1;
    }

    void previewOn() {
        editor->PreviewChkBx->setChecked(true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    void zoom(int level) {
        k().settings.PreviewZoom = std::uint16_t(level);
        form->PlaceForEditor(form->x());
        form->resize(958, 144);
    }

    QFrame *stripPanel() const { return form->findChild<QFrame *>("PictPanel2"); }
    WagonImageWidget *picture(int position) const {
        QFrame *panel = stripPanel();
        return panel ? panel->findChild<WagonImageWidget *>("WagonPict" + QString::number(position),
                                                            Qt::FindDirectChildrenOnly)
                     : nullptr;
    }
    // The first line of a picture's hint: the item it shows.
    static QString itemOf(const WagonImageWidget *p) { return p->toolTip().section('\n', 0, 0); }
    static QPoint centre(const WagonImageWidget *p) { return QPoint(p->width() / 2, p->height() - 5); }

    KivoList &k() { return dir.k(); }

    WagonDirFixture dir;
    MessageRecorder recorder;
    std::unique_ptr<FakeEditor> editor;
    std::unique_ptr<TForm12> copy;
    std::unique_ptr<TForm13> item;
    TForm10 *form = nullptr;
    int seed = 1;
};

} // namespace kivo::test
