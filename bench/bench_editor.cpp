// The train editor's edits on a real TForm7 (offscreen platform) with a
// catalogue of 1,000 wagons, each with its own 600 x 60 picture at 8 or 24
// bits per pixel, preview off: Add, Remove of the middle item and Move on a
// 10-wagon and a 300-wagon train, and LoadTrain of the 300-wagon train with
// the picture cache cold and warm. Prints the medians and the ratios against
// their targets (300 / 10 wagons: Remove and Move <= 2, Add <= 3; a cold
// LoadTrain decodes each picture once).
#include "bench/MedianReporter.h"
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/PictureLoadCache.h"
#include "catalogue/WagonTable.h"
#include "editor/EditorGui.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "editor/TrainFile.h"
#include "platform/Ansi.h"
#include "platform/KivoApplicationGui.h"
#include "preview/Kivo_Unit10.h"
#include "tools/fixtures/BmpWriter.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

kivo::TForm7 *gEditor = nullptr;

QImage wagonPicture(int seed) {
    QImage img(600, 60, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = 8; y < 52; ++y)
        for (int x = 10; x < 590; ++x)
            img.setPixel(x, y, qRgb(100 + seed % 100, 40 + (y % 20), 60 + (x % 50)));
    return img;
}

QByteArray wagonName(int i) { return "Wagon " + QByteArray::number(1000 + i); }

// Loads the named train afresh, unchanged.
void load(const QByteArray &train) {
    kivo::TForm7 *e = gEditor;
    e->CompositionChanged = e->PropertiesChanged = false;
    e->TrainsCmbBox->setCurrentIndex(e->TrainsCmbBox->findText(kivo::fromAnsi(train)));
    e->LoadTrain(true);
}

QByteArray trainOf(benchmark::State &state) { return state.range(0) == 10 ? "Ten" : "Three hundred"; }

void BM_Add(benchmark::State &state) {
    load(trainOf(state));
    kivo::TForm7 *e = gEditor;
    kivo::selectRow(e->ListBox1, 500);
    for (auto _ : state) {
        e->AddSpdBtnClick();
        state.PauseTiming();
        e->RemSpdBtnClick();
        kivo::selectRow(e->ListBox1, 500);
        state.ResumeTiming();
    }
}

void BM_RemoveMiddle(benchmark::State &state) {
    load(trainOf(state));
    kivo::TForm7 *e = gEditor;
    for (auto _ : state) {
        state.PauseTiming();
        kivo::selectRow(e->ListBox1, 700);
        e->AddSpdBtnClick();
        kivo::selectRow(e->ListBox2, e->ListBox2->count() / 2);
        state.ResumeTiming();
        e->RemSpdBtnClick();
    }
}

void BM_Move(benchmark::State &state) {
    load(trainOf(state));
    kivo::TForm7 *e = gEditor;
    kivo::selectRow(e->ListBox2, e->ListBox2->count() / 2);
    bool left = true;
    for (auto _ : state) {
        if (left)
            e->UpSpdBtnClick();
        else
            e->DownSpdBtnClick();
        left = !left;
    }
}

void BM_LoadTrain300(benchmark::State &state) {
    const bool cold = state.range(0) == 0;
    std::int64_t decodes = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            kivo::pictureLoadCache().clear();
            state.ResumeTiming();
        }
        load("Three hundred");
        decodes += kivo::pictureLoadCache().decodes();
    }
    QSet<QByteArray> distinct;
    for (const QByteArray &n : kivo::listItems(gEditor->ListBox2))
        distinct.insert(n);
    if (cold)
        state.counters["decodes_per_picture"] = double(decodes) / double(state.iterations()) / double(distinct.size());
}

BENCHMARK(BM_Add)->Arg(10)->Arg(300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_RemoveMiddle)->Arg(10)->Arg(300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Move)->Arg(10)->Arg(300)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadTrain300)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A drop against the button edit of the same kind on the 300-wagon train,
// both made with mouse events as the user makes them (the button: a click on
// the row, then on the button; the drop: a press on the row, moves past the
// drag distance and onto the place, the release), the events they post run
// in the timing. Each iteration times one of each, one after the other, and
// puts the train back untimed. Kinds: 0 add at the end (AddSpdBtn), 1 move
// one place left (UpSpdBtn), 2 remove the middle item (RemSpdBtn). Counters:
// each side's time per edit and drop / button (the goal is at most 1).
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void mouseClick(QWidget *w, QPoint pos) {
    sendMouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents();
}
void mouseDrag(QWidget *from, QPoint a, QWidget *to, QPoint b) {
    const QPoint target = from->mapFromGlobal(to->mapToGlobal(b));
    sendMouse(from, QEvent::MouseButtonPress, a, Qt::LeftButton, Qt::LeftButton);
    sendMouse(from, QEvent::MouseMove, a + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(from, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    sendMouse(from, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::sendPostedEvents();
}
QPoint rowCentre(QListWidget *list, int row) {
    list->scrollToItem(list->item(row));
    return list->visualItemRect(list->item(row)).center();
}

void BM_DropAgainstButton(benchmark::State &state) {
    load("Three hundred");
    kivo::TForm7 *e = gEditor;
    const int kind = int(state.range(0));
    QListWidget *available = e->ListBox1, *composition = e->ListBox2;
    const int n = composition->count();
    using Clock = std::chrono::steady_clock;
    double button = 0, drop = 0;
    bool edited = true;
    auto timed = [](auto &&f) {
        const auto t0 = Clock::now();
        f();
        QCoreApplication::processEvents();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    for (auto _ : state) {
        const double dropBefore = drop;
        const int mid = n / 2;
        if (kind == 0) {
            button += timed([&] {
                mouseClick(available->viewport(), rowCentre(available, 500));
                mouseClick(e->AddSpdBtn, e->AddSpdBtn->rect().center());
            });
            e->RemSpdBtnClick();
            const QPoint from = rowCentre(available, 500);
            const QPoint end(10, composition->viewport()->height() - 2);
            composition->scrollToBottom();
            drop += timed([&] { mouseDrag(available->viewport(), from, composition->viewport(), end); });
            edited = edited && composition->count() == n + 1;
            e->RemSpdBtnClick();
        } else if (kind == 1) {
            button += timed([&] {
                mouseClick(composition->viewport(), rowCentre(composition, mid));
                mouseClick(e->UpSpdBtn, e->UpSpdBtn->rect().center());
            });
            e->DownSpdBtnClick();
            const QPoint from = rowCentre(composition, mid);
            const QRect above = composition->visualItemRect(composition->item(mid - 1));
            const QByteArray moved = kivo::toAnsi(composition->item(mid)->text());
            drop += timed([&] {
                mouseDrag(composition->viewport(), from, composition->viewport(),
                          QPoint(above.center().x(), above.top() + 1));
            });
            edited = edited && kivo::toAnsi(composition->item(mid - 1)->text()) == moved;
            e->DownSpdBtnClick();
        } else {
            const QByteArray name = kivo::toAnsi(composition->item(mid)->text());
            auto putBack = [&] {
                kivo::selectRow(available,
                                available->row(available->findItems(kivo::fromAnsi(name), Qt::MatchExactly).value(0)));
                e->AddSpdBtnClick();
                e->DropCompositionItem(composition->count() - 1, mid);
            };
            button += timed([&] {
                mouseClick(composition->viewport(), rowCentre(composition, mid));
                mouseClick(e->RemSpdBtn, e->RemSpdBtn->rect().center());
            });
            putBack();
            const QPoint from = rowCentre(composition, mid);
            drop += timed([&] { mouseDrag(composition->viewport(), from, available->viewport(), QPoint(10, 10)); });
            edited = edited && composition->count() == n - 1;
            putBack();
        }
        state.SetIterationTime(drop - dropBefore);
    }
    if (!edited || composition->count() != n)
        state.SkipWithError("a drop did not make its edit");
    const double it = double(state.iterations());
    state.counters["button_us"] = button / it * 1e6;
    state.counters["drop_us"] = drop / it * 1e6;
    state.counters["drop_per_button"] = drop / button;
}
BENCHMARK(BM_DropAgainstButton)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(100)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kivo::KivoApplication app(argc, argv);
    QTemporaryDir dir;
    kivo::fixtures::InstallationBuilder inst(dir.path() + "/windows");
    inst.makeDataDir();
    const QByteArray bmp8 = kivo::fixtures::writeBmp(wagonPicture(8), {8});
    const QByteArray bmp24 = kivo::fixtures::writeBmp(wagonPicture(24), {24});
    for (int i = 0; i < 1000; ++i) {
        const QByteArray base = "w" + QByteArray::number(1000 + i);
        inst.addWagon(base + ".wgn", "NAAM=" + wagonName(i) + "\r\nBITMAP=" + base + ".BMP\r\n*A wagon\r\n");
        inst.addPictureFile(base + ".BMP", i % 2 ? bmp24 : bmp8);
    }
    QList<QByteArray> ten, many;
    for (int i = 0; i < 10; ++i)
        ten.append(wagonName(i * 97));
    for (int i = 0; i < 300; ++i)
        many.append(wagonName((i * 7) % 1000));
    inst.addTrain("Trains", "Ten", kivo::trainFileText({true, true, true, true, true}, "80", ten, {"Short"}));
    inst.addTrain("Trains", "Three hundred", kivo::trainFileText({true, true, true, true, true}, "80", many, {}));

    kivo::KivoList list;
    kivo::setKivo(&list);
    list.start.SystemRootDir = inst.systemRoot();
    list.start.DataDir = inst.dataDir();
    list.start.DataDirExists = true;
    list.settings.CompositionPreviewOn = false;
    list.FileListBox2.Directory = list.WagonDir();
    list.FileListBox2.Mask = "*.wgn";
    kivo::BuildWagonTable();
    {
        auto *editor = new kivo::TForm7;
        new kivo::TForm8(editor);
        new kivo::TForm10(editor);
        gEditor = editor;
        kivo::FillWagonLists(editor->ListBox1, editor->ListBox1DF, true);
        kivo::ListTrainFiles(editor->TrainsCmbBox);
        editor->OpenPending = true;
        editor->show();
        QCoreApplication::processEvents();
    }

    benchmark::Initialize(&argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char *name, double target) {
        const double a = reporter.real(std::string(name) + "/10"), b = reporter.real(std::string(name) + "/300");
        if (a > 0 && b > 0)
            std::printf("%s: 10 wagons %.1f us, 300 wagons %.1f us: ratio %.2f (target <= %.1f)\n", name, a / 1000,
                        b / 1000, b / a, target);
    };
    ratio("BM_Add", 3);
    ratio("BM_RemoveMiddle", 2);
    ratio("BM_Move", 2);
    std::printf("LoadTrain of 300 wagons: cold cache %.1f ms, warm %.1f ms; decodes per distinct picture when cold: "
                "%.2f (target 1)\n",
                reporter.real("BM_LoadTrain300/0"), reporter.real("BM_LoadTrain300/1"),
                reporter.counter("BM_LoadTrain300/0", "decodes_per_picture"));
    gEditor->CompositionChanged = gEditor->PropertiesChanged = false;
    delete gEditor;
    kivo::setKivo(nullptr);
    benchmark::Shutdown();
    return 0;
}
