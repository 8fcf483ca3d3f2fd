// The program's configuration mode: /c starts Kivo_Vovo /c (found beside
// it, else on the PATH), waits for it and ends with its exit code.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The two literals join at compile time, so the path is fixed by the build, not by the working
// directory.
const char *kSaver = KIVO_TEST_BINARY_DIR "/screensaver/kivo_screensaver";

TEST(SaverProgram, ConfigureStartsKivoVovoAndEndsWithIt) {
    struct Case {
        QString arg;
        int exitCode;
    };
    // Each spelling must reach the script as a plain /c, and the differing exit codes show that
    // the number is passed on: /C:4711 has to end with 3.
    for (const Case &c : {Case{"/c", 0}, Case{"/C:4711", 3}, Case{"-c", 5}}) {
        SCOPED_TRACE(c.arg.toStdString());
        QTemporaryDir dir;
        const QString record = dir.filePath("args");
        QFile script(dir.filePath("Kivo_Vovo"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes one argument per line, so a second argument would show up as an extra line in the
        // record.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(record) + "'\nexit " +
                     QByteArray::number(c.exitCode) + "\n");
        // Closing flushes the text, and Linux refuses to execute a file still open for writing.
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcess saver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The script is found through PATH only while no Kivo_Vovo lies beside the screensaver.
        env.insert("PATH", dir.path() + ":/usr/bin:/bin");
        saver.setProcessEnvironment(env);
        saver.start(kSaver, {c.arg});
        ASSERT_TRUE(saver.waitForFinished(20000));
        EXPECT_EQ(saver.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(saver.exitCode(), c.exitCode);
        QFile got(record);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        EXPECT_EQ(got.readAll(), "/c\n");
    }
}

TEST(SaverProgram, ConfigureWithoutKivoVovoSaysSoAndFails) {
    QTemporaryDir empty;
    QProcess saver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty directory as the whole PATH makes the lookup fail even where Kivo_Vovo is
    // installed.
    env.insert("PATH", empty.path());
    saver.setProcessEnvironment(env);
    saver.start(kSaver, {"/c"});
    ASSERT_TRUE(saver.waitForFinished(20000));
    EXPECT_EQ(saver.exitCode(), 1);
    EXPECT_TRUE(saver.readAllStandardError().contains("cannot start Kivo_Vovo"));
}

} // namespace
