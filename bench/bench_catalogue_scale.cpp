// What one keystroke costs in the lists of long catalogues: the arrow keys
// and Page Down in the information window's list and in the editor's list of
// available items, with catalogues of 45, 1,000 and 10,000 wagons (one
// picture file of 600 x 60 at 8 bits per pixel shared by all). Each key is
// timed as the user waits for it: the key's events, the handler, the events
// it posts and the repaint (offscreen platform). The cases run interleaved,
// in a random order. Target: a keystroke with 10,000 wagons at most 1.5 x
// the same keystroke with 45.
#include "bench/MedianReporter.h"
#include "catalogue/Forms.h"
#include "catalogue/Kivo_List.h"
#include "catalogue/ListHelpersGui.h"
#include "catalogue/WagonTable.h"
#include "dialogs/Kivo_Unit5.h"
#include "editor/EditorGui.h"
#include "editor/Kivo_Unit7.h"
#include "editor/Kivo_Unit8.h"
#include "platform/KivoApplicationGui.h"
#include "platform/Messages.h"
#include "preview/Kivo_Unit10.h"
#include "tools/fixtures/BmpWriter.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

// Counts the boxes instead of showing them.
class SilentMessages final : public kivo::MessageSeam {
  public:
    void information(const QString &) override { ++boxes; }
    bool confirm(const QString &) override { return ++boxes, false; }
    void errorReport(const QString &) override { ++boxes; }
    int boxes = 0;
};

struct World {
    QTemporaryDir dir;
    std::map<int, std::unique_ptr<kivo::fixtures::InstallationBuilder>> installations;
    kivo::KivoList list;
    int catalogue = 0;
    std::unique_ptr<kivo::TForm5> info;
    kivo::TForm7 *editor = nullptr;
};
World *gWorld = nullptr;

QImage wagonPicture() {
    QImage img(600, 60, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = 8; y < 52; ++y)
        for (int x = 10; x < 590; ++x)
            img.setPixel(x, y, qRgb(120, 40 + (y % 20), 60 + (x % 50)));
    return img;
}

void makeInstallation(int n) {
    auto inst = std::make_unique<kivo::fixtures::InstallationBuilder>(gWorld->dir.path() + "/c" + QString::number(n));
    inst->makeDataDir();
    inst->addPictureFile("COACH.BMP", kivo::fixtures::writeBmp(wagonPicture(), {8}));
    for (int i = 0; i < n; ++i) {
        const QByteArray base = "w" + QByteArray::number(100000 + i);
        inst->addWagon(base + ".wgn", "NAAM=Coach of the line " + QByteArray::number(100000 + i * 7 % n) +
                                          "\r\nBITMAP=COACH.BMP\r\nPASSAGIER=1\r\n*A coach\r\n*Length#9 24 m\r\n");
    }
    gWorld->installations[n] = std::move(inst);
}

void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The windows on the catalogue of n wagons, each list at its middle row.
void useCatalogue(int n) {
    World &w = *gWorld;
    if (w.catalogue == n)
        return;
    const kivo::fixtures::InstallationBuilder &inst = *w.installations.at(n);
    w.list.start.SystemRootDir = inst.systemRoot();
    w.list.start.DataDir = inst.dataDir();
    w.list.start.DataDirExists = true;
    w.list.FileListBox2.Directory = w.list.WagonDir();
    w.list.FileListBox2.Mask = "*.wgn";
    kivo::BuildWagonTable();
    w.info->hide();
    w.info->Prepare();
    w.info->show();
    w.info->ListBox1->setCurrentRow(n / 2);
    kivo::FillWagonLists(w.editor->ListBox1, w.editor->ListBox1DF, true);
    // As with a train loaded: the list of available items takes keys.
    w.editor->ListBox1->setEnabled(true);
    kivo::selectRow(w.editor->ListBox1, n / 2);
    settle();
    w.catalogue = n;
}

void press(QWidget *target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &up);
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Keys in turns that keep the list near its middle: key, then back.
void keys(benchmark::State &state, QListWidget *list, int key, int back) {
    bool forth = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        press(list, forth ? key : back);
        settle();
        state.SetIterationTime(seconds(t0, std::chrono::steady_clock::now()));
        forth = !forth;
    }
}

void BM_InfoWindowArrowKey(benchmark::State &state) {
    useCatalogue(int(state.range(0)));
    keys(state, gWorld->info->ListBox1, Qt::Key_Down, Qt::Key_Up);
}

void BM_InfoWindowPageDown(benchmark::State &state) {
    useCatalogue(int(state.range(0)));
    keys(state, gWorld->info->ListBox1, Qt::Key_PageDown, Qt::Key_PageUp);
}

void BM_EditorListArrowKey(benchmark::State &state) {
    useCatalogue(int(state.range(0)));
    keys(state, gWorld->editor->ListBox1, Qt::Key_Down, Qt::Key_Up);
}

void BM_EditorListPageDown(benchmark::State &state) {
    useCatalogue(int(state.range(0)));
    keys(state, gWorld->editor->ListBox1, Qt::Key_PageDown, Qt::Key_PageUp);
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(45)->Arg(1000)->Arg(10000)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_InfoWindowArrowKey)->Apply(sizes);
BENCHMARK(BM_InfoWindowPageDown)->Apply(sizes);
BENCHMARK(BM_EditorListArrowKey)->Apply(sizes);
BENCHMARK(BM_EditorListPageDown)->Apply(sizes);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kivo::KivoApplication app(argc, argv);
    World world;
    gWorld = &world;
    SilentMessages silent;
    kivo::setMessages(&silent);
    kivo::setKivo(&world.list);
    for (int n : {45, 1000, 10000})
        makeInstallation(n);
    world.list.settings.CompositionPreviewOn = false;
    world.info = std::make_unique<kivo::TForm5>();
    world.editor = new kivo::TForm7;
    new kivo::TForm8(world.editor);
    new kivo::TForm10(world.editor);
    world.editor->OpenPending = true;
    world.editor->show();
    useCatalogue(45);

    kivo::bench::initializeInterleaved(argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *name :
         {"BM_InfoWindowArrowKey", "BM_InfoWindowPageDown", "BM_EditorListArrowKey", "BM_EditorListPageDown"}) {
        const double small = reporter.real(std::string(name) + "/45"),
                     large = reporter.real(std::string(name) + "/10000");
        if (small > 0 && large > 0)
            std::printf("%s: 45 wagons %.0f us, 1,000 wagons %.0f us, 10,000 wagons %.0f us: ratio 10,000 / 45 %.2f "
                        "(target <= 1.5)\n",
                        name, small, reporter.real(std::string(name) + "/1000"), large, large / small);
    }
    world.info.reset();
    world.editor->CompositionChanged = world.editor->PropertiesChanged = false;
    delete world.editor;
    kivo::setKivo(nullptr);
    kivo::setMessages(nullptr);
    benchmark::Shutdown();
    return 0;
}
