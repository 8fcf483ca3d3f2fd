// ./run.sh answers --help and refuses what it does not know before it builds
// anything.
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

using kivo::test::ProgramRun;
using kivo::test::runToEnd;

ProgramRun runScript(const QStringList &args) {
    // Bash receives the script path as its first argument, so run.sh needs no execute permission.
    // KIVO_TEST_SOURCE_DIR has to be a string literal, because it is joined to "/run.sh" at
    // compile time.
    return runToEnd(QStringLiteral("bash"), QStringList{QStringLiteral(KIVO_TEST_SOURCE_DIR "/run.sh")} + args);
}

} // namespace

TEST(RunScript, HelpNamesEveryOption) {
    const ProgramRun r = runScript({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: ./run.sh [--fresh-demo] [/c | /s | /p WINDOW]")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("--fresh-demo   writes the demo installation anew"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}

TEST(RunScript, RefusesWhatItDoesNotKnowWithItsUsage) {
    // Covers unknown options, /p without a window or with one that is not a number, two modes at
    // once, and a word left over after --fresh-demo.
    const QList<QStringList> calls = {
        {"--fresh"}, {"--bogus"}, {"/x"}, {"/p"}, {"/p", "12ab"}, {"/c", "/s"}, {"--fresh-demo", "extra"}};
    for (const QStringList &call : calls) {
        // Puts the failing call into the report, since all rounds run the same checks.
        SCOPED_TRACE(call.join(' ').toStdString());
        const ProgramRun r = runScript(call);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_TRUE(r.err.contains("Usage: ./run.sh [--fresh-demo]")) << r.err.constData();
    }
}
