// Starting programs and waiting for them: what runs for which file, exit
// codes, failures returned rather than thrown, nothing of ours inherited.
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace kivo;

namespace {

class ProcessTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }

    // The file is closed before its path is returned, because Linux refuses to run a file that is
    // still open for writing. Execute permission is added for the owner alone; with executable
    // false the file cannot be started.
    QString write(const QString &name, const QByteArray &content, bool executable = true) {
        const QString path = QDir(tmp.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    QStringList readLines(const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir tmp;
};

TEST_F(ProcessTest, WindowsExecutablesGoThroughWine) {
    // The length is given because the bytes hold a NUL, where a plain string would end.
    const QString exe = write("KIVO Screensaver.scr", QByteArray("MZ\x90\0", 4));
    const QString script = write("Kivo.scr", "#!/bin/sh\n");
    const QString almost = write("almost.scr", "M"); // too short to be "MZ"
    struct Case {
        QString program, wine;
        QStringList expected;
    };
    // Wine goes in front when the file begins with MZ and a wine path is given. A script, a
    // one-byte file and a missing file stand as their own command, and so does a real MZ file when
    // the wine path is empty.
    const Case cases[] = {
        {exe, "/usr/bin/wine", {"/usr/bin/wine", exe, "/s"}},
        {exe, "", {exe, "/s"}},
        {script, "/usr/bin/wine", {script, "/s"}},
        {almost, "/usr/bin/wine", {almost, "/s"}},
        {tmp.path() + "/missing.scr", "/usr/bin/wine", {tmp.path() + "/missing.scr", "/s"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(launchCommand(c.program, {"/s"}, c.wine), c.expected) << c.program.toStdString();
}

TEST_F(ProcessTest, StartsAWindowsExecutableWithTheWineOnThePath) {
    const QString out = tmp.path() + "/wine-args";
    write("wine", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + QFile::encodeName(out) + "'\n");
    const QString exe = write("KIVO Screensaver.scr", QByteArray("MZ\x90\0", 4));
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(tmp.path()) + ":" + oldPath);
    Process p;
    QString error;
    const bool ok = p.start(exe, {"/s"}, &error);
    // PATH is put back before the assertion, since a failing ASSERT leaves the test at once.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(p.waitForEnd(), 0);
    EXPECT_EQ(readLines(out), (QStringList{"2", exe, "/s"}));
}

TEST_F(ProcessTest, WaitGivesTheExitCode) {
    struct Case {
        QByteArray script;
        int code;
    };
    // A program ended by a signal gives 128 plus the signal's number, here 137 for signal 9.
    const Case cases[] = {
        {"#!/bin/sh\nexit 0\n", 0},
        {"#!/bin/sh\nexit 7\n", 7},
        {"#!/bin/sh\nkill -9 $$\n", 128 + 9},
    };
    for (const Case &c : cases) {
        Process p;
        ASSERT_TRUE(p.start(write("s.scr", c.script), {}));
        EXPECT_TRUE(p.started());
        EXPECT_EQ(p.waitForEnd(), c.code) << c.script.constData();
        EXPECT_FALSE(p.started());
        // The first wait used the process up, so a second one has nothing to wait for and gives
        // -1.
        EXPECT_EQ(p.waitForEnd(), -1);
    }
}

TEST_F(ProcessTest, FailuresAreReturned) {
    struct Case {
        const char *what;
        QString program;
    };
    const Case cases[] = {
        {"missing", tmp.path() + "/missing.scr"},
        {"not executable", write("plain.scr", "#!/bin/sh\nexit 0\n", false)},
        {"not a program", write("garbage.scr", QByteArray("\x01\x02\x03\x04", 4))},
        {"a directory", tmp.path()},
    };
    for (const Case &c : cases) {
        Process p;
        QString error;
        EXPECT_FALSE(p.start(c.program, {"/s"}, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_FALSE(p.started()) << c.what;
        EXPECT_EQ(p.waitForEnd(), -1) << c.what;
    }
}

TEST_F(ProcessTest, OpenFilesAreNotInherited) {
    const int fd = ::open(QFile::encodeName(tmp.path() + "/held").constData(), O_CREAT | O_WRONLY, 0600);
    // Descriptors 0 to 2 are the standard streams, which a child normally has anyway, so the check
    // needs a higher one. It is opened without O_CLOEXEC and would outlive a plain exec.
    ASSERT_GE(fd, 3);
    Process p;
    const QByteArray check = "#!/bin/sh\ntest -e /proc/$$/fd/" + QByteArray::number(fd) + " && exit 1\nexit 0\n";
    ASSERT_TRUE(p.start(write("check.scr", check), {}));
    EXPECT_EQ(p.waitForEnd(), 0);
    ::close(fd);
}

TEST_F(ProcessTest, ReleaseLetsARunningProcessGoOn) {
    const QString fifo = tmp.path() + "/go";
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString ended = tmp.path() + "/ended";
    {
        // The script waits on the fifo, so it is still running when the Process object is
        // destroyed at the end of this block.
        Process p;
        ASSERT_TRUE(p.start(write("wait.scr", "#!/bin/sh\nread x < '" + QFile::encodeName(fifo) + "'\n: > '" +
                                                  QFile::encodeName(ended) + "'\n"),
                            {}));
    }
    // Opening a fifo for writing blocks until a reader opens it, so no sleep is needed for the
    // script to get there.
    const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY);
    ASSERT_GE(w, 0);
    ASSERT_EQ(::write(w, "go\n", 3), 3);
    ::close(w);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(ended); }, 5000));
}

} // namespace
