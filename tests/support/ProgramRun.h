#pragma once
// Runs a built program or a script to its end and keeps what it answered:
// its exit code and all it wrote to standard output and standard error. And
// the environment and the end of a program that a test starts on an X
// server.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>

namespace kivo::test {

struct ProgramRun {
    int exitCode = -1; // -1 as well when the program crashed or did not end
    QByteArray out;
    QByteArray err;
};

// The environment of the tests without any display: no X11 or Wayland
// server, no platform plugin chosen, no session type.
inline QProcessEnvironment environmentWithoutDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QLatin1String(name));
    return env;
}

// The environment of the tests with the program's windows on the X server
// display and the installation in the Windows directory windowsDir.
inline QProcessEnvironment environmentOnDisplay(const QByteArray &display, const QString &windowsDir) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLocal8Bit(display));
    env.insert("KIVO_SYSTEMROOT", windowsDir);
    return env;
}

// Kills a program that is still running and waits for its end.
inline void killIfRunning(QProcess &p) {
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
    }
}

// Runs program with args in env and waits up to 30 seconds; a program that
// has not ended by then is killed and the test fails.
inline ProgramRun runToEnd(const QString &program, const QStringList &args,
                           const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ProgramRun r;
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << ' ' << args.join(' ').toStdString() << " did not end";
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace kivo::test
