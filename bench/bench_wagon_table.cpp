// The catalogue build over large wagon directories, beside the least any
// build must do: open, read and close every wagon file and test each
// picture's existence with plain system calls.
#include "catalogue/Kivo_List.h"
#include "catalogue/WagonTable.h"
#include "platform/Ansi.h"
#include "platform/Messages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class SilentMessages final : public kivo::MessageSeam {
  public:
    void information(const QString &) override {}
    bool confirm(const QString &) override { return false; }
    void errorReport(const QString &) override {}
};

struct WagonDir {
    QTemporaryDir tmp;
    QString trains;                   // native WagonDir
    std::vector<QByteArray> wagons;   // native paths of the wagon files
    std::vector<QByteArray> pictures; // native paths of the pictures as on disk
};

void writeBytes(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    f.write(bytes);
}

// n wagon files in mixed case, each naming its picture in lower case while
// the picture's file is in upper case; every 50th picture is missing.
WagonDir &wagonDir(int n) {
    static std::map<int, std::unique_ptr<WagonDir>> dirs;
    auto &slot = dirs[n];
    if (slot)
        return *slot;
    slot = std::make_unique<WagonDir>();
    WagonDir &d = *slot;
    QDir(d.tmp.path()).mkpath("Kivo/Trains");
    d.trains = d.tmp.path() + "/Kivo/Trains";
    const QByteArray picture(200, '\x55');
    for (int i = 0; i < n; ++i) {
        const QByteArray num = QByteArray::number(i);
        const QString wgn = (i % 2 ? QStringLiteral("Coach%1.WGN") : QStringLiteral("wagon%1.wgn")).arg(i);
        const QByteArray text = "NAAM=Coach " + QByteArray::number((i * 7919) % n) + "\r\nBITMAP=coach" + num +
                                ".bmp\r\nPASSAGIER=1\r\nLOCOMOTIEF=0\r\n*Length#9 24 m\r\n*Built for the demo\r\n";
        writeBytes(d.trains + "/" + wgn, text);
        d.wagons.push_back(QFile::encodeName(d.trains + "/" + wgn));
        const QString bmp = QStringLiteral("COACH%1.BMP").arg(i);
        if (i % 50 != 49)
            writeBytes(d.trains + "/" + bmp, picture);
        d.pictures.push_back(QFile::encodeName(d.trains + "/" + bmp));
    }
    return d;
}

void BM_BuildWagonTable(benchmark::State &state) {
    WagonDir &d = wagonDir(int(state.range(0)));
    SilentMessages silent;
    kivo::MessageSeam *oldSeam = kivo::setMessages(&silent);
    kivo::KivoList list;
    kivo::KivoList *oldList = kivo::setKivo(&list);
    list.start.DataDir = kivo::toAnsi(d.tmp.path()) + "\\KIVO"; // resolved without regard to case
    list.FileListBox2.Directory = list.WagonDir();
    list.FileListBox2.Mask = "*.wgn";
    for (auto _ : state) {
        kivo::BuildWagonTable();
        benchmark::DoNotOptimize(list.WagonCount);
    }
    if (list.WagonCount != state.range(0))
        state.SkipWithError("not every wagon was read");
    kivo::setKivo(oldList);
    kivo::setMessages(oldSeam);
}

void BM_OpenReadCloseBaseline(benchmark::State &state) {
    WagonDir &d = wagonDir(int(state.range(0)));
    char buffer[4096];
    for (auto _ : state) {
        long found = 0;
        for (std::size_t i = 0; i < d.wagons.size(); ++i) {
            const int fd = ::open(d.wagons[i].constData(), O_RDONLY);
            if (fd < 0)
                std::abort();
            while (::read(fd, buffer, sizeof buffer) > 0) {
            }
            ::close(fd);
            struct stat st;
            found += ::stat(d.pictures[i].constData(), &st) == 0;
        }
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

BENCHMARK(BM_BuildWagonTable)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenReadCloseBaseline)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
