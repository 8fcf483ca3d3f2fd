// The train editor's edits on a real TForm7 (offscreen platform), as the
// user waits for them: the handler, the events it posts and the repaint of
// the windows, with the preview on and off. Catalogues of 1,000 and 10,000
// wagons with 600 x 60 pictures at 8 or 24 bits per pixel (1,000 picture
// files: in the larger catalogue ten wagons share each one); Add, Remove of
// the middle item and Move on a 10-wagon and a 300-wagon train, all cases
// interleaved round after round (BM_Edits); LoadTrain of the 300-wagon train
// with the picture cache cold and warm; and a drop against the button edit
// of the same kind.
// Prints the medians and the ratios against their targets (300 / 10 wagons:
// Remove and Move <= 2, Add <= 3; 10,000 / 1,000 wagons in the catalogue:
// <= 1.3; a cold LoadTrain decodes each picture once).
#include "bench/BenchSupport.h"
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
#include "preview/CompositionEditorGui.h"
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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

kivo::TForm7 *gEditor = nullptr;
kivo::KivoList *gList = nullptr;
std::map<int, std::unique_ptr<kivo::fixtures::InstallationBuilder>> gInstallations; // by catalogue size
int gCatalogue = 0;

QImage wagonPicture(int seed) {
    QImage img(600, 60, QImage::Format_RGB32);
    img.fill(qRgb(0, 255, 0));
    for (int y = 8; y < 52; ++y)
        for (int x = 10; x < 590; ++x)
            img.setPixel(x, y, qRgb(100 + seed % 100, 40 + (y % 20), 60 + (x % 50)));
    return img;
}

QByteArray wagonName(int i) { return "Wagon " + QByteArray::number(10000 + i); }

// A Windows directory with n wagons and the trains "Ten" and "Three hundred"
// of the same wagons whatever n is.
void makeInstallation(const QString &root, int n) {
    auto inst = std::make_unique<kivo::fixtures::InstallationBuilder>(root);
    inst->makeDataDir();
    const QByteArray bmp8 = kivo::fixtures::writeBmp(wagonPicture(8), {8});
    const QByteArray bmp24 = kivo::fixtures::writeBmp(wagonPicture(24), {24});
    for (int i = 0; i < n; ++i) {
        const QByteArray base = "w" + QByteArray::number(10000 + i);
        const QByteArray picture = "p" + QByteArray::number(1000 + i % 1000) + ".BMP";
        inst->addWagon(base + ".wgn", "NAAM=" + wagonName(i) + "\r\nBITMAP=" + picture + "\r\n*A wagon\r\n");
        if (i < 1000)
            inst->addPictureFile(picture, i % 2 ? bmp24 : bmp8);
    }
    QList<QByteArray> ten, many;
    for (int i = 0; i < 10; ++i)
        ten.append(wagonName(i * 97));
    for (int i = 0; i < 300; ++i)
        many.append(wagonName((i * 7) % 1000));
    inst->addTrain("Trains", "Ten", kivo::trainFileText({true, true, true, true, true}, "80", ten, {"Short"}));
    inst->addTrain("Trains", "Three hundred", kivo::trainFileText({true, true, true, true, true}, "80", many, {}));
    gInstallations[n] = std::move(inst);
}

// What the event loop does after a handler before the user sees its result:
// the events it posted, then the repaint.
void settle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Switches the editor to the catalogue of n wagons, as an opening does.
void useCatalogue(int n) {
    if (gCatalogue == n)
        return;
    kivo::TForm7 *e = gEditor;
    e->CompositionChanged = e->PropertiesChanged = false;
    kivo::KivoList &k = *gList;
    const kivo::fixtures::InstallationBuilder &inst = *gInstallations.at(n);
    kivo::bench::pointAtInstallation(k, inst);
    kivo::BuildWagonTable();
    kivo::pictureLoadCache().clear();
    kivo::FillWagonLists(e->ListBox1, e->ListBox1DF, true);
    kivo::ListTrainFiles(e->TrainsCmbBox);
    gCatalogue = n;
}

void usePreview(bool on) {
    if (gEditor->PreviewChkBx->isChecked() != on)
        gEditor->PreviewChkBx->setChecked(on);
    settle();
}

// Loads the named train afresh, unchanged.
void load(const QByteArray &train) {
    kivo::TForm7 *e = gEditor;
    e->CompositionChanged = e->PropertiesChanged = false;
    e->TrainsCmbBox->setCurrentIndex(e->TrainsCmbBox->findText(kivo::fromAnsi(train)));
    e->LoadTrain(true);
    settle();
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The edits compared with each other run interleaved, so that a busier
// moment of the machine falls on all of them alike: one editor for each case
// (catalogue of 1,000 or 10,000 wagons, train of 10 or 300 wagons, preview
// on or off), each with its own program-wide values and its own preview
// window, all made up front; then rounds in which every case makes each of
// the three edits once, in a rotating order, each edit timed on its own and
// the train put back untimed. KIVO_EDIT_ROUNDS sets the number of rounds
// (150).
struct EditCase {
    int catalogue = 0, train = 0;
    bool preview = false;
    std::unique_ptr<kivo::KivoList> list;
    kivo::TForm7 *editor = nullptr;
    kivo::TForm8 *names = nullptr;
    kivo::TForm10 *previewWindow = nullptr;
    std::vector<double> seconds[3]; // Add, Remove, Move
};

enum Edit { kAdd, kRemove, kMove };
const char *const kEditName[] = {"Add", "Remove", "Move"};

std::vector<std::unique_ptr<EditCase>> gCases;
EditCase gMainCase; // the editor of the other benchmarks (gEditor, gList)

// Makes c's editor the one of the run, as if it were the only one.
void useCase(const EditCase &c) {
    kivo::setKivo(c.list ? c.list.get() : gList);
    kivo::forms().Form7 = c.editor;
    kivo::forms().Form8 = c.names;
    kivo::forms().Form10 = c.previewWindow;
    kivo::setCompositionEditor(c.editor);
}

void makeCases() {
    if (!gCases.empty())
        return;
    for (int catalogue : {1000, 10000})
        for (int train : {10, 300})
            for (bool preview : {false, true}) {
                auto c = std::make_unique<EditCase>();
                c->catalogue = catalogue;
                c->train = train;
                c->preview = preview;
                c->list = std::make_unique<kivo::KivoList>();
                // The new editor clears the strip of the preview window in
                // force: none yet.
                useCase(EditCase{});
                kivo::KivoList &k = *c->list;
                kivo::setKivo(&k);
                k.settings.CompositionPreviewOn = preview;
                const kivo::fixtures::InstallationBuilder &inst = *gInstallations.at(catalogue);
                kivo::bench::pointAtInstallation(k, inst);
                kivo::BuildWagonTable();
                c->editor = new kivo::TForm7;
                c->names = new kivo::TForm8(c->editor);
                c->previewWindow = new kivo::TForm10(c->editor);
                useCase(*c);
                kivo::FillWagonLists(c->editor->ListBox1, c->editor->ListBox1DF, true);
                c->editor->OpenPending = true;
                c->editor->show();
                settle();
                kivo::TForm7 *e = c->editor;
                e->TrainsCmbBox->setCurrentIndex(
                    e->TrainsCmbBox->findText(QLatin1String(train == 10 ? "Ten" : "Three hundred")));
                e->LoadTrain(true);
                settle();
                gCases.push_back(std::move(c));
            }
    useCase(gMainCase);
}

// Not inlined, so that a profiler can count the timed part alone.
template <class F> [[gnu::noinline]] double timedEdit(F &&work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    settle();
    return seconds(t0, std::chrono::steady_clock::now());
}

// One edit of the case, timed, and the train put back as it was, untimed.
// Each edit starts with the composition scrolled to its place, as the user
// sees the place of an edit (the end for Add, the middle row in the middle
// of the list otherwise), so that a train of 10 and one of 300 make the same
// edit on the screen.
void editOnce(EditCase &c, Edit edit, int round) {
    kivo::TForm7 *e = c.editor;
    QListWidget *available = e->ListBox1, *composition = e->ListBox2;
    const int mid = composition->count() / 2;
    auto atMiddle = [composition, mid] {
        composition->scrollToItem(composition->item(mid), QAbstractItemView::PositionAtCenter);
        settle();
    };
    double s = 0;
    switch (edit) {
    case kAdd:
        kivo::selectRow(available, 500);
        composition->scrollToBottom();
        settle();
        s = timedEdit([e] { e->AddSpdBtnClick(); });
        e->RemSpdBtnClick();
        break;
    case kRemove:
        kivo::selectRow(available, 700);
        e->AddSpdBtnClick();
        kivo::selectRow(composition, mid);
        atMiddle();
        s = timedEdit([e] { e->RemSpdBtnClick(); });
        break;
    case kMove:
        // One place left and one place right in turns, the other way back.
        if (round % 2 == 0) {
            kivo::selectRow(composition, mid);
            atMiddle();
            s = timedEdit([e] { e->UpSpdBtnClick(); });
            e->DownSpdBtnClick();
        } else {
            kivo::selectRow(composition, mid - 1);
            atMiddle();
            s = timedEdit([e] { e->DownSpdBtnClick(); });
            e->UpSpdBtnClick();
        }
        break;
    }
    settle();
    c.seconds[edit].push_back(s);
}

EditCase *findCase(int catalogue, int train, bool preview) {
    for (const auto &c : gCases)
        if (c->catalogue == catalogue && c->train == train && c->preview == preview)
            return c.get();
    return nullptr;
}

void BM_Edits(benchmark::State &state) {
    makeCases();
    const int rounds = qEnvironmentVariableIsSet("KIVO_EDIT_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("KIVO_EDIT_ROUNDS"))
                       : qEnvironmentVariableIsSet("KIVO_BENCH_SMOKE") ? 2
                                                                       : 150;
    // KIVO_EDIT_CASE=catalogue/train/preview (as 1000/300/0) runs that case
    // alone, for a profiler.
    const QString only = qEnvironmentVariable("KIVO_EDIT_CASE");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int round = -1; round < rounds; ++round) { // round -1 warms up, not counted
            for (std::size_t i = 0; i < gCases.size(); ++i) {
                EditCase &c = *gCases[(i + std::size_t(std::max(round, 0))) % gCases.size()];
                if (!only.isEmpty() &&
                    only != QStringLiteral("%1/%2/%3").arg(c.catalogue).arg(c.train).arg(int(c.preview)))
                    continue;
                useCase(c);
                // The picture cache watches one wagon directory: a user edits
                // in one installation, so the case's directory is taken back
                // untimed, with the full check of its marks.
                c.editor->UpdateErrorMarks();
                settle();
                for (int j = 0; j < 3; ++j) {
                    const Edit edit = Edit((j + round + 3) % 3);
                    editOnce(c, edit, round);
                    if (round < 0)
                        c.seconds[edit].clear();
                }
            }
        }
        state.SetIterationTime(seconds(t0, std::chrono::steady_clock::now()));
    }
    useCase(gMainCase);
    for (const auto &c : gCases) {
        const int n = c->train;
        const QListWidget *composition = c->editor->ListBox2;
        if (composition->count() != n || c->editor->ErrorItemsListBox->count() != n) {
            state.SkipWithError("an edit did not leave the train as it was");
            return;
        }
    }
    state.counters["rounds"] = rounds;
}
BENCHMARK(BM_Edits)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LoadTrain300(benchmark::State &state) {
    useCatalogue(1000);
    usePreview(false);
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

BENCHMARK(BM_LoadTrain300)->Arg(0)->Arg(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A drop against the button edit of the same kind on the 300-wagon train,
// both made with mouse events as the user makes them: the button edit is a
// click on the row and a click on the button, the drop a press on the row,
// a move past the drag distance, a move onto the place and the release. The
// event loop runs after each mouse event, as it does between the events of a
// real hand (the events the handlers post, then the repaint), and that is
// inside the timing. Both sides make the same edit at the same place, each
// from the same state of the editor (the same rows selected, the lists
// scrolled alike, the focus and the picture area alike, nothing left to
// repaint), and the edit is taken back untimed after each. Each iteration
// times one of each, in turns which goes first. Kinds: 0 add at the end
// (AddSpdBtn), 1 move one place up (UpSpdBtn), 2 remove the middle item
// (RemSpdBtn), 3 a drop into the middle against AddSpdBtn, which can only
// add at the end; with the preview off and on, on the 1,000-wagon
// catalogue.
// Counters: each side's time per edit and drop / button (the goal is at
// most 1).
void sendMouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    settle();
}

struct Gesture {
    QWidget *source; // where the press is
    QPoint at;       // the press, in source
    QWidget *button; // the button of the same edit
    QWidget *target; // where the drop is
    QPoint dropAt;   // the drop, in target
};

// The two sides are functions of their own, so that a profile of the
// benchmark shows each one's cost apart.
[[gnu::noinline]] void buttonEdit(const Gesture &g) {
    sendMouse(g.source, QEvent::MouseButtonPress, g.at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(g.source, QEvent::MouseButtonRelease, g.at, Qt::LeftButton, Qt::NoButton);
    const QPoint centre = g.button->rect().center();
    sendMouse(g.button, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendMouse(g.button, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

[[gnu::noinline]] void dropEdit(const Gesture &g) {
    // Every event after the press goes to the widget pressed, as the window
    // system keeps the mouse with it.
    const QPoint target = g.source->mapFromGlobal(g.target->mapToGlobal(g.dropAt));
    sendMouse(g.source, QEvent::MouseButtonPress, g.at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(g.source, QEvent::MouseMove, g.at + QPoint(QApplication::startDragDistance() + 1, 0), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(g.source, QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
    sendMouse(g.source, QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
}

QPoint rowCentre(QListWidget *list, int row) { return list->visualItemRect(list->item(row)).center(); }

void BM_DropAgainstButton(benchmark::State &state) {
    useCatalogue(1000);
    usePreview(state.range(1) != 0);
    load("Three hundred");
    kivo::TForm7 *e = gEditor;
    const int kind = int(state.range(0));
    QListWidget *available = e->ListBox1, *composition = e->ListBox2;
    const int n = composition->count(), mid = n / 2, wagon = 500;
    const QList<QByteArray> train = kivo::listItems(composition);
    // The state each side starts from: the wagon selected in the available
    // list, a row of the composition selected and shown in the picture area,
    // the composition scrolled to the place of the edit, the focus on the
    // list of trains, everything painted.
    const int selectedBefore = kind == 0 ? n - 1 : mid + 3;
    auto startState = [&] {
        kivo::selectRow(composition, selectedBefore);
        e->ListBox2Click();
        kivo::selectRow(available, wagon);
        available->scrollToItem(available->item(wagon), QAbstractItemView::PositionAtCenter);
        if (kind == 0)
            composition->scrollToBottom();
        else
            composition->scrollToItem(composition->item(mid), QAbstractItemView::PositionAtCenter);
        e->TrainsCmbBox->setFocus();
        settle();
    };
    // What each side is to make of the train, and how it is taken back.
    // The button adds only at the end; a drop adds there (kind 0) or in the
    // middle (kind 3).
    const int addedAt = kind == 3 ? mid : n;
    QList<QByteArray> expected = train, expectedByDrop;
    if (kind == 0 || kind == 3)
        expected.append(kivo::toAnsi(available->item(wagon)->text()));
    else if (kind == 1)
        expected.swapItemsAt(mid - 1, mid);
    else
        expected.removeAt(mid);
    expectedByDrop = expected;
    if (kind == 3)
        expectedByDrop.move(n, mid);
    auto takeBack = [&](bool byDrop) {
        if (kind == 0 || kind == 3) {
            kivo::selectRow(composition, byDrop ? addedAt : n);
            e->RemSpdBtnClick();
        } else if (kind == 1) {
            kivo::selectRow(composition, mid - 1);
            e->DownSpdBtnClick();
        } else {
            kivo::selectRow(
                available, available->row(available->findItems(kivo::fromAnsi(train[mid]), Qt::MatchExactly).value(0)));
            e->AddSpdBtnClick();
            e->DropCompositionItem(composition->count() - 1, mid);
        }
        settle();
    };
    auto gesture = [&]() -> Gesture {
        if (kind == 0)
            return {available->viewport(), rowCentre(available, wagon), e->AddSpdBtn, composition->viewport(),
                    QPoint(10, composition->viewport()->height() - 2)};
        const QRect above = composition->visualItemRect(composition->item(mid - 1));
        if (kind == 3) // into the gap before the middle item
            return {available->viewport(), rowCentre(available, wagon), e->AddSpdBtn, composition->viewport(),
                    QPoint(above.center().x(), above.bottom() - 1)};
        if (kind == 1)
            return {composition->viewport(), rowCentre(composition, mid), e->UpSpdBtn, composition->viewport(),
                    QPoint(above.center().x(), above.top() + 1)};
        return {composition->viewport(), rowCentre(composition, mid), e->RemSpdBtn, available->viewport(),
                rowCentre(available, wagon)};
    };
    using Clock = std::chrono::steady_clock;
    double button = 0, drop = 0;
    bool edited = true;
    auto side = [&](bool byDrop) {
        startState();
        const Gesture g = gesture();
        const auto t0 = Clock::now();
        if (byDrop)
            dropEdit(g);
        else
            buttonEdit(g);
        const double t = std::chrono::duration<double>(Clock::now() - t0).count();
        (byDrop ? drop : button) += t;
        edited = edited && kivo::listItems(composition) == (byDrop ? expectedByDrop : expected);
        takeBack(byDrop);
        return t;
    };
    bool dropFirst = false;
    for (auto _ : state) {
        double dropTime = 0;
        for (const bool byDrop : {dropFirst, !dropFirst}) {
            const double t = side(byDrop);
            if (byDrop)
                dropTime = t;
        }
        state.SetIterationTime(dropTime);
        dropFirst = !dropFirst;
    }
    if (!edited || kivo::listItems(composition) != train)
        state.SkipWithError("an edit did not make its change");
    const double it = double(state.iterations());
    state.counters["button_us"] = button / it * 1e6;
    state.counters["drop_us"] = drop / it * 1e6;
    state.counters["drop_per_button"] = drop / button;
}
BENCHMARK(BM_DropAgainstButton)
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1}})
    ->ArgNames({"kind", "preview"})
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
    makeInstallation(dir.path() + "/catalogue1000", 1000);
    makeInstallation(dir.path() + "/catalogue10000", 10000);

    kivo::KivoList list;
    kivo::setKivo(&list);
    gList = &list;
    list.settings.CompositionPreviewOn = false;
    {
        auto *editor = new kivo::TForm7;
        new kivo::TForm8(editor);
        new kivo::TForm10(editor);
        gEditor = editor;
        gMainCase.editor = editor;
        gMainCase.names = kivo::forms().Form8;
        gMainCase.previewWindow = kivo::forms().Form10;
        useCatalogue(1000);
        editor->OpenPending = true;
        editor->show();
        QCoreApplication::processEvents();
    }

    benchmark::Initialize(&argc, argv);
    kivo::bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The interleaved edits: the medians of each case, and their ratios.
    const double trainTarget[] = {3, 2, 2};
    for (int edit = 0; edit < 3; ++edit)
        for (bool preview : {false, true}) {
            auto us = [&](int catalogue, int train) {
                const EditCase *c = findCase(catalogue, train, preview);
                return c ? kivo::bench::median(c->seconds[edit]) * 1e6 : 0.0;
            };
            const char *name = kEditName[edit];
            const char *on = preview ? "on" : "off";
            const double a = us(1000, 10), b = us(1000, 300);
            if (a > 0 && b > 0)
                std::printf("%s, preview %s, 1,000 wagons: 10-wagon train %.0f us, 300-wagon train %.0f us: ratio "
                            "%.2f (target <= %.1f)\n",
                            name, on, a, b, b / a, trainTarget[edit]);
            for (int train : {10, 300}) {
                const double c = us(1000, train), d = us(10000, train);
                if (c > 0 && d > 0)
                    std::printf("%s, preview %s, %d-wagon train: catalogue of 1,000 %.0f us, of 10,000 %.0f us: "
                                "ratio %.2f (target <= 1.3)\n",
                                name, on, train, c, d, d / c);
            }
        }
    const char *kinds[] = {"add at the end", "move", "remove", "add in the middle (the button: at the end)"};
    for (int kind = 0; kind < 4; ++kind)
        for (int preview : {0, 1}) {
            const std::string name =
                "BM_DropAgainstButton/kind:" + std::to_string(kind) + "/preview:" + std::to_string(preview);
            const double ratio = reporter.counter(name, "drop_per_button");
            if (ratio > 0)
                std::printf("Drop against button, %s, preview %s, 300-wagon train: %.0f us against %.0f us: ratio "
                            "%.2f (target <= 1)\n",
                            kinds[kind], preview ? "on" : "off", reporter.counter(name, "drop_us"),
                            reporter.counter(name, "button_us"), ratio);
        }
    if (reporter.real("BM_LoadTrain300/0") > 0)
        std::printf("LoadTrain of 300 wagons: cold cache %.1f ms, warm %.1f ms; decodes per distinct picture when "
                    "cold: %.2f (target 1)\n",
                    reporter.real("BM_LoadTrain300/0"), reporter.real("BM_LoadTrain300/1"),
                    reporter.counter("BM_LoadTrain300/0", "decodes_per_picture"));
    for (const auto &c : gCases) {
        useCase(*c);
        c->editor->CompositionChanged = c->editor->PropertiesChanged = false;
        delete c->editor;
    }
    gCases.clear();
    useCase(gMainCase);
    gEditor->CompositionChanged = gEditor->PropertiesChanged = false;
    delete gEditor;
    kivo::setKivo(nullptr);
    benchmark::Shutdown();
    return 0;
}
