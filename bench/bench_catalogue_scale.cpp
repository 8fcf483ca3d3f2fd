// What one keystroke costs in the lists of long catalogues: the arrow keys
// and Page Down in the information window's list, and the arrow keys and
// Page Down / Page Up in the editor's list of available items, with
// catalogues of 45, 1,000 and 10,000 wagons (one picture file of 600 x 60 at
// 8 bits per pixel shared by all). Each key is timed as the user waits for
// it: the key's events, the handler, the events it posts and the repaint
// (offscreen platform). The information window's cases run interleaved, in a
// random order; the editor's sizes take their keys in turns within one run
// (BM_EditorListKeys). Target: a keystroke with 10,000 wagons at most 1.5 x
// the same keystroke with 45.
#include "bench/BenchSupport.h"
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
#include "preview/CompositionEditorGui.h"
#include "preview/Kivo_Unit10.h"
#include "tools/fixtures/BmpWriter.h"
#include "tools/fixtures/InstallationBuilder.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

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
    kivo::bench::pointAtInstallation(w.list, inst);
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

// The editor's list of available items, the sizes compared interleaved:
// one editor for each catalogue (with its own program-wide values), all made
// up front, then rounds in which each of them, in a rotating order, takes
// Down and Up, then Page Down and Page Up, each key timed on its own. A round
// begins with an untimed Down and Up in the editor whose turn it is, as a
// user's keys come in a window that is already in use: the first key after a
// switch of editor, or after the list was re-centred by the program, costs
// two to three times as much, the same with any catalogue. Should the pages
// not bring the list back to its middle row, it is put back there untimed.
// KIVO_KEY_ROUNDS sets the number of rounds (300); KIVO_KEY_CASE=N runs the
// editor on N wagons alone, for a profiler.
struct EditorCase {
    int wagons = 0;
    std::unique_ptr<kivo::KivoList> list;
    kivo::TForm7 *editor = nullptr;
    kivo::TForm8 *names = nullptr;
    kivo::TForm10 *preview = nullptr;
    std::vector<double> arrow, page;
};
std::vector<std::unique_ptr<EditorCase>> gEditorCases;

void useEditorCase(const EditorCase *c) {
    kivo::setKivo(c ? c->list.get() : &gWorld->list);
    kivo::forms().Form7 = c ? c->editor : gWorld->editor;
    kivo::forms().Form8 = c ? c->names : nullptr;
    kivo::forms().Form10 = c ? c->preview : nullptr;
    kivo::setCompositionEditor(c ? c->editor : gWorld->editor);
}

// The list at its middle row, in the middle of the view, with that row's
// wagon shown, as a click there leaves it.
void atMiddle(EditorCase &c) {
    QListWidget *list = c.editor->ListBox1;
    kivo::selectRow(list, c.wagons / 2);
    list->scrollToItem(list->item(c.wagons / 2), QAbstractItemView::PositionAtCenter);
    c.editor->ListBox1Click();
    settle();
}

void makeEditorCases() {
    if (!gEditorCases.empty())
        return;
    for (int n : {45, 1000, 10000}) {
        auto c = std::make_unique<EditorCase>();
        c->wagons = n;
        c->list = std::make_unique<kivo::KivoList>();
        kivo::KivoList &k = *c->list;
        kivo::setKivo(&k);
        // The new editor clears the strip of the preview window in force:
        // none yet.
        kivo::forms().Form10 = nullptr;
        k.settings.CompositionPreviewOn = false;
        const kivo::fixtures::InstallationBuilder &inst = *gWorld->installations.at(n);
        kivo::bench::pointAtInstallation(k, inst);
        kivo::BuildWagonTable();
        c->editor = new kivo::TForm7;
        c->names = new kivo::TForm8(c->editor);
        c->preview = new kivo::TForm10(c->editor);
        useEditorCase(c.get());
        kivo::FillWagonLists(c->editor->ListBox1, c->editor->ListBox1DF, true);
        c->editor->OpenPending = true;
        c->editor->show();
        settle();
        // As with a train loaded: the list of available items takes keys.
        c->editor->ListBox1->setEnabled(true);
        atMiddle(*c);
        gEditorCases.push_back(std::move(c));
    }
    useEditorCase(nullptr);
}

// A function of its own, so that a profiler can collect inside it alone
// (valgrind --tool=callgrind --toggle-collect='*timedKey*').
[[gnu::noinline]] double timedKey(QListWidget *list, int key) {
    const auto t0 = std::chrono::steady_clock::now();
    press(list, key);
    settle();
    return seconds(t0, std::chrono::steady_clock::now());
}

void BM_EditorListKeys(benchmark::State &state) {
    makeEditorCases();
    const int rounds = qEnvironmentVariableIsSet("KIVO_KEY_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("KIVO_KEY_ROUNDS"))
                       : qEnvironmentVariableIsSet("KIVO_BENCH_SMOKE") ? 2
                                                                       : 300;
    const int only = qEnvironmentVariableIntValue("KIVO_KEY_CASE");
    bool moved = true;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int round = -1; round < rounds; ++round) { // round -1 warms up, not counted
            for (std::size_t i = 0; i < gEditorCases.size(); ++i) {
                EditorCase &c = *gEditorCases[(i + std::size_t(std::max(round, 0))) % gEditorCases.size()];
                if (only != 0 && only != c.wagons)
                    continue;
                useEditorCase(&c);
                QListWidget *list = c.editor->ListBox1;
                timedKey(list, Qt::Key_Down);
                timedKey(list, Qt::Key_Up);
                const double down = timedKey(list, Qt::Key_Down);
                moved = moved && kivo::selectedRow(list) == c.wagons / 2 + 1;
                const double up = timedKey(list, Qt::Key_Up);
                const double pageDown = timedKey(list, Qt::Key_PageDown);
                moved = moved && kivo::selectedRow(list) > c.wagons / 2 + 1;
                const double pageUp = timedKey(list, Qt::Key_PageUp);
                if (kivo::selectedRow(list) != c.wagons / 2)
                    atMiddle(c);
                if (round >= 0) {
                    c.arrow.insert(c.arrow.end(), {down, up});
                    c.page.insert(c.page.end(), {pageDown, pageUp});
                }
            }
        }
        state.SetIterationTime(seconds(t0, std::chrono::steady_clock::now()));
    }
    useEditorCase(nullptr);
    if (!moved) {
        state.SkipWithError("a key did not move the selection of the list");
        return;
    }
    for (const auto &c : gEditorCases)
        if (kivo::selectedRow(c->editor->ListBox1) != c->wagons / 2) {
            state.SkipWithError("the keys did not bring the list back to its middle row");
            return;
        }
    state.counters["rounds"] = rounds;
}

void sizes(benchmark::internal::Benchmark *b) {
    b->Arg(45)->Arg(1000)->Arg(10000)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true);
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_InfoWindowArrowKey)->Apply(sizes);
BENCHMARK(BM_InfoWindowPageDown)->Apply(sizes);
BENCHMARK(BM_EditorListKeys)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    kivo::KivoApplication app(argc, argv);
    World world;
    gWorld = &world;
    kivo::bench::CountingMessages silent;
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
    for (const char *name : {"BM_InfoWindowArrowKey", "BM_InfoWindowPageDown"}) {
        const double small = reporter.real(std::string(name) + "/45"),
                     large = reporter.real(std::string(name) + "/10000");
        if (small > 0 && large > 0)
            std::printf("%s: 45 wagons %.0f us, 1,000 wagons %.0f us, 10,000 wagons %.0f us: ratio 10,000 / 45 %.2f "
                        "(target <= 1.5)\n",
                        name, small, reporter.real(std::string(name) + "/1000"), large, large / small);
    }
    // The editor's list, interleaved: the medians of each size.
    using kivo::bench::median;
    if (gEditorCases.size() == 3)
        for (int kind = 0; kind < 2; ++kind) {
            double us[3];
            for (int i = 0; i < 3; ++i)
                us[i] = median(kind == 0 ? gEditorCases[i]->arrow : gEditorCases[i]->page) * 1e6;
            if (us[0] > 0 && us[2] > 0)
                std::printf(
                    "BM_EditorListKeys, %s: 45 wagons %.0f us, 1,000 wagons %.0f us, 10,000 wagons %.0f us: ratio "
                    "10,000 / 45 %.2f (target <= 1.5)\n",
                    kind == 0 ? "arrow keys" : "Page Down/Up", us[0], us[1], us[2], us[2] / us[0]);
        }
    for (const auto &c : gEditorCases) {
        useEditorCase(c.get());
        c->editor->CompositionChanged = c->editor->PropertiesChanged = false;
        delete c->editor;
    }
    gEditorCases.clear();
    useEditorCase(nullptr);
    world.info.reset();
    world.editor->CompositionChanged = world.editor->PropertiesChanged = false;
    delete world.editor;
    kivo::setKivo(nullptr);
    kivo::setMessages(nullptr);
    benchmark::Shutdown();
    return 0;
}
