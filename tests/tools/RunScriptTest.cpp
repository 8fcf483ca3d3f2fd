// ./run.sh answers --help and refuses what it does not know before it builds
// anything.
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct ScriptRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ScriptRun runScript(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral("bash"), QStringList{QStringLiteral(KIVO_TEST_SOURCE_DIR "/run.sh")} + args);
    ScriptRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "run.sh did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

TEST(RunScript, HelpNamesEveryOption) {
    const ScriptRun r = runScript({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Usage: ./run.sh [--fresh-demo] [/c | /s | /p WINDOW]")) << r.out.constData();
    EXPECT_TRUE(r.out.contains("--fresh-demo   writes the demo installation anew"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.constData();
}

TEST(RunScript, RefusesWhatItDoesNotKnowWithItsUsage) {
    const QList<QStringList> calls = {
        {"--fresh"}, {"--bogus"}, {"/x"}, {"/p"}, {"/p", "12ab"}, {"/c", "/s"}, {"--fresh-demo", "extra"}};
    for (const QStringList &call : calls) {
        SCOPED_TRACE(call.join(' ').toStdString());
        const ScriptRun r = runScript(call);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_TRUE(r.err.contains("Usage: ./run.sh [--fresh-demo]")) << r.err.constData();
    }
}
