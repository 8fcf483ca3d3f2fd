// Speed and memory of the profile files on large files, each operation
// beside one plain read of the same file in the same run:
// - a language file of 10 million lines (636 MB): the main window's start
//   (the language list and its texts, from one read) and another window's
//   language pass;
// - a Control.ini of 125 MB: the main window's start (the settings and the
//   colour list, from one read) and OK (every key applied in memory, one
//   replacement of the file);
// - a Control.ini of 200 MB: OK, its time and its peak memory.
// Targets: each read-side operation at most 3 x the plain read, its peak
// memory at most 2 x the file's size. Then the small cases: a language pass
// on a file of several languages, the language list with the largest Count,
// OK on a shared Control.ini. The medians and ratios are printed at the end.
#include "platform/Ansi.h"
#include "platform/ProfileFile.h"
#include "settings/Language.h"
#include "settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace kivo;

namespace {

// How much smaller the large files are in a run that only checks that every
// benchmark runs (KIVO_BENCH_SMOKE set): their sizes mean nothing there.
int smokeDivisor() { return qEnvironmentVariableIsSet("KIVO_BENCH_SMOKE") ? 1000 : 1; }

QByteArray key(int i) {
    return "Form" + QByteArray::number(i % 13 + 1) + ".Control" + QByteArray::number(i) + ".Caption";
}

// Keys the main window looks up at its start.
const char *const kMainWindowKeys[] = {
    "Form2.Caption",
    "Form2.CompTrnsBtn.Caption",
    "Form2.AbouttrnsBtn.Caption",
    "Form7.HelpBtn.Caption",
    "Form2.NewSeasonChkBx.Caption",
    "Form2.CatenaryChkBx.Caption",
    "Form2.FastComputerChkBx.Caption",
    "Form2.PriorityChkBx.Caption",
    "Form2.Label1.Caption",
    "Form2.Label1.Left",
    "Kivo_List.errmsg1_line1",
    "Kivo_List.errmsg1_line2",
    "Kivo_List.errmsg1_line3",
    "Kivo_List.errmsg1_line4",
    "Kivo_List.errmsg1_line5",
    "Kivo_List.errmsg1_line6",
    "Kivo_List.errmsg1_line7",
    "Kivo_List.errmsg1_line8",
    "Kivo_List.errmsg1_line9",
    "Kivo_List.errmsg1_line10",
    "Kivo_List.errmsg1_line11",
    "Kivo_List.errmsg1_line12",
    "Kivo_List.errmsg1_line13",
    "Form2.msg1",
    "Form1.msg2",
    "Form2.msg2_line2",
    "Form2.msg2_line3",
    "Form7.inDirLbl.Caption",
    "Helpfile",
    "Form2.lang_hint1",
    "Form2.lang_hint2",
    "Form2.lang_hint3",
};

QByteArray languageFile(int languages, int keysPerLanguage) {
    QByteArray out = "[Languages]\r\nCount=" + QByteArray::number(languages) + "\r\n";
    for (int l = 1; l <= languages; ++l)
        out += QByteArray::number(l) + "=Language" + QByteArray::number(l) + "\r\n";
    for (int l = 1; l <= languages; ++l) {
        out += "[Language" + QByteArray::number(l) + "]\r\n";
        for (int i = 0; i < keysPerLanguage; ++i)
            out += key(i) + "=Text number " + QByteArray::number(i) + " of language " + QByteArray::number(l) + "\r\n";
        for (const char *k : kMainWindowKeys)
            out += QByteArray(k) + "=Translated " + k + "\r\n";
    }
    return out;
}

// Many sections of other programs, the screensaver's in the middle.
QByteArray largeControlIni(qsizetype bytes = 125 * 1000 * 1000) {
    QByteArray out;
    out.reserve(bytes / smokeDivisor() + 1000 * 1000);
    int s = 0;
    while (out.size() < bytes / smokeDivisor()) {
        if (s == 150000 / smokeDivisor())
            out += "[Screensaver.KIVO]\r\nTwoDaySeason=0\r\nLanguage=Deutsch\r\nCustomColors=D0D0FF\r\n\r\n";
        out += "[Program" + QByteArray::number(s++) + "]\r\n";
        for (int i = 0; i < 14; ++i)
            out += "Setting" + QByteArray::number(i) + "=" + QByteArray::number(i * s) + "\r\n";
        out += "\r\n";
    }
    return out;
}

struct TempFile {
    QTemporaryDir dir;
    QByteArray path;
    qint64 size = 0;
    explicit TempFile(const QByteArray &content) : path(toAnsi(dir.path()) + "\\file.ini"), size(content.size()) {
        QFile f(dir.path() + "/file.ini");
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }
    QByteArray native() const { return QFile::encodeName(dir.path() + "/file.ini"); }
};

// The large files, made once for all benchmarks of the run.
const TempFile &bigLanguageFile() {
    static const TempFile f(languageFile(3, 3'333'300 / smokeDivisor())); // 10 million lines
    return f;
}
const TempFile &bigControlIni() {
    static const TempFile f(largeControlIni());
    return f;
}
const TempFile &hugeControlIni() {
    static const TempFile f(largeControlIni(200 * 1000 * 1000));
    return f;
}

// One plain read of the whole file: the yardstick.
QByteArray plainRead(const QByteArray &native) {
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    ::fstat(fd, &st);
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype used = 0;
    for (ssize_t n; used < data.size() && (n = ::read(fd, data.data() + used, size_t(data.size() - used))) > 0;)
        used += n;
    ::close(fd);
    data.truncate(used);
    return data;
}

long procStatusKb(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return 0;
}

// Resets the peak of the resident memory to what is resident now.
bool resetPeakMemory() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    return bool(f.flush());
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

std::map<std::string, double> gFigures; // printed at the end

// The main window's start on the language file: the language list and the
// texts, from one read.
void mainWindowLanguageStart(const QByteArray &path) {
    const ProfileFile read(path);
    benchmark::DoNotOptimize(languageList(read));
    const LanguagePass pass(read, "Language2");
    for (const char *k : kMainWindowKeys)
        benchmark::DoNotOptimize(pass.text(k, "English"));
}

// Another window's activation: one read, the keys of that window.
void windowLanguagePass(const QByteArray &path) {
    const LanguagePass pass(path, "Language3");
    for (int i = 0; i < 40; ++i)
        benchmark::DoNotOptimize(pass.text(key(i * 1000), "English"));
}

// The main window's start on Control.ini: the settings and the colour list,
// from one read.
void mainWindowSettingsStart(const QByteArray &path) {
    const ProfileFile read(path);
    ScreensaverOptions options;
    ProgramSettings settings;
    loadSettings(read, options, settings);
    benchmark::DoNotOptimize(readCustomColors(read));
}

// A plain read and the operation, interleaved in each iteration; the manual
// time is the operation's. Counters: the medians of both, their ratio, and
// the peak of the memory the operation holds per byte of the file.
void againstPlainRead(benchmark::State &state, const TempFile &file, const std::string &name,
                      void (*operation)(const QByteArray &)) {
    std::vector<double> reads, runs;
    double peakPerByte = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plainRead(file.native()).size());
        reads.push_back(msSince(t));

        const bool peakKnown = resetPeakMemory();
        const long before = procStatusKb("VmRSS:");
        t = std::chrono::steady_clock::now();
        operation(file.path);
        const double ms = msSince(t);
        runs.push_back(ms);
        state.SetIterationTime(ms / 1000);
        if (peakKnown)
            peakPerByte = std::max(peakPerByte, double(procStatusKb("VmHWM:") - before) * 1024 / double(file.size));
    }
    state.counters["read_ms"] = median(reads);
    state.counters["operation_ms"] = median(runs);
    state.counters["operation_per_read"] = median(runs) / median(reads);
    state.counters["peak_memory_per_file_byte"] = peakPerByte;
    state.counters["file_MB"] = double(file.size) / 1e6;
    gFigures[name + ": time / one plain read (target <= 3)"] = median(runs) / median(reads);
    gFigures[name + ": peak memory / file size (target <= 2)"] = peakPerByte;
}

void BM_LanguageFile10MLines_MainWindowStart(benchmark::State &state) {
    againstPlainRead(state, bigLanguageFile(), "language file 10M lines, main window start", mainWindowLanguageStart);
}
BENCHMARK(BM_LanguageFile10MLines_MainWindowStart)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LanguageFile10MLines_WindowPass(benchmark::State &state) {
    againstPlainRead(state, bigLanguageFile(), "language file 10M lines, a window's pass", windowLanguagePass);
}
BENCHMARK(BM_LanguageFile10MLines_WindowPass)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ControlIni125MB_MainWindowStart(benchmark::State &state) {
    againstPlainRead(state, bigControlIni(), "Control.ini 125 MB, main window start", mainWindowSettingsStart);
}
BENCHMARK(BM_ControlIni125MB_MainWindowStart)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// OK on the large Control.ini: one read, every key in memory, one
// replacement (written and synced to the disk).
void BM_ControlIni125MB_OK(benchmark::State &state) {
    const TempFile &file = bigControlIni();
    ProgramSettings settings;
    std::vector<std::optional<Colour>> custom(16);
    custom[0] = 0x123456;
    bool flip = false;
    std::vector<double> runs;
    for (auto _ : state) {
        settings.StretchPictures = flip = !flip; // one key really changes each time
        const auto t = std::chrono::steady_clock::now();
        saveSettings(file.path, ScreensaverOptions{}, settings, custom);
        runs.push_back(msSince(t));
        state.SetIterationTime(runs.back() / 1000);
    }
    gFigures["Control.ini 125 MB, OK (ms, median)"] = median(runs);
}
BENCHMARK(BM_ControlIni125MB_OK)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// OK on a Control.ini of 200 MB: the time beside one plain read, and the peak
// of the memory the save holds per byte of the file (target <= 2).
void okWithOneChangedKey(const QByteArray &path) {
    static bool flip = false;
    ProgramSettings settings;
    settings.StretchPictures = flip = !flip; // one key really changes each time
    std::vector<std::optional<Colour>> custom(16);
    custom[0] = 0x654321;
    saveSettings(path, ScreensaverOptions{}, settings, custom);
}

void BM_ControlIni200MB_OK(benchmark::State &state) {
    againstPlainRead(state, hugeControlIni(), "Control.ini 200 MB, OK", okWithOneChangedKey);
}
BENCHMARK(BM_ControlIni200MB_OK)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LanguagePass50Keys(benchmark::State &state) {
    const TempFile file(languageFile(int(state.range(0)), 300));
    for (auto _ : state) {
        const LanguagePass pass(file.path, "Language2");
        for (int i = 0; i < 50; ++i)
            benchmark::DoNotOptimize(pass.text(key(i * 5), "English"));
    }
}
BENCHMARK(BM_LanguagePass50Keys)->Arg(3)->Arg(20);

void BM_LanguageListCount65535(benchmark::State &state) {
    QByteArray content = "[Languages]\r\nCount=65535\r\n";
    for (int i = 1; i <= 65535; i += 7)
        content += QByteArray::number(i) + "=L" + QByteArray::number(i) + "\r\n";
    const TempFile file(content);
    for (auto _ : state)
        benchmark::DoNotOptimize(languageList(file.path));
}
BENCHMARK(BM_LanguageListCount65535);

void BM_SaveSettings(benchmark::State &state) {
    QByteArray content;
    for (int s = 0; s < 30; ++s) {
        content += "[Screensaver.Other" + QByteArray::number(s) + "]\r\n";
        for (int i = 0; i < 10; ++i)
            content += "Key" + QByteArray::number(i) + "=" + QByteArray::number(i * s) + "\r\n";
    }
    const TempFile file(content);
    ProgramSettings settings;
    std::vector<std::optional<Colour>> custom(16);
    custom[0] = 0x123456;
    bool flip = false;
    for (auto _ : state) {
        settings.StretchPictures = flip = !flip;
        saveSettings(file.path, ScreensaverOptions{}, settings, custom);
    }
}
BENCHMARK(BM_SaveSettings);

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (!gFigures.empty()) {
        std::printf("\nMedians against their targets:\n");
        for (const auto &[what, value] : gFigures)
            std::printf("  %-82s %.2f\n", what.c_str(), value);
    }
    return 0;
}
