// Speed of the profile reader: one language pass (open, index, ~50 lookups)
// on a language file of several full languages, the language list with its
// largest Count, and one settings write into a shared Control.ini.
#include "platform/Ansi.h"
#include "platform/ProfileFile.h"
#include "settings/Language.h"
#include "settings/Settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kivo;

namespace {

QByteArray key(int i) {
    return "Form" + QByteArray::number(i % 13 + 1) + ".Control" + QByteArray::number(i) + ".Caption";
}

QByteArray languageFile(int languages, int keysPerLanguage) {
    QByteArray out = "[Languages]\r\nCount=" + QByteArray::number(languages) + "\r\n";
    for (int l = 1; l <= languages; ++l)
        out += QByteArray::number(l) + "=Language" + QByteArray::number(l) + "\r\n";
    for (int l = 1; l <= languages; ++l) {
        out += "[Language" + QByteArray::number(l) + "]\r\n";
        for (int i = 0; i < keysPerLanguage; ++i)
            out += key(i) + "=Text number " + QByteArray::number(i) + " of language " + QByteArray::number(l) + "\r\n";
    }
    return out;
}

struct TempFile {
    QTemporaryDir dir;
    QByteArray path;
    explicit TempFile(const QByteArray &content) : path(toAnsi(dir.path()) + "\\file.ini") {
        QFile f(dir.path() + "/file.ini");
        if (f.open(QIODevice::WriteOnly))
            f.write(content);
    }
};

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
        settings.StretchPictures = flip = !flip; // one key really changes each time
        saveSettings(file.path, ScreensaverOptions{}, settings, custom);
    }
}
BENCHMARK(BM_SaveSettings);

} // namespace

BENCHMARK_MAIN();
