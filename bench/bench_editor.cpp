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

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
