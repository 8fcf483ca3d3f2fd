#pragma once
// Starting another program and waiting for its end, as the launcher does with
// the screensaver. A Windows executable (a file that starts with the bytes
// "MZ") is started through wine when wine is on the PATH; any other file is
// started directly. The started program gets this program's environment and
// working directory and none of its open files.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace kivo {

// The program and arguments that actually run for program (a native path)
// and arguments: wine first for a Windows executable when winePath is not
// empty. program stays one argument even when it holds blanks.
QStringList launchCommand(const QString &program, const QStringList &arguments, const QString &winePath);

// True when the file starts with the bytes "MZ".
bool isWindowsExecutable(const QString &program);

class Process {
  public:
    Process() = default;
    // Releases the handle; a process still running goes on running.
    ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Starts program (a native path) with arguments. A failure (the file is
    // missing, not executable, not a program) is returned as false with the
    // system's message in error; nothing is thrown. A process started
    // earlier is released first.
    bool start(const QString &program, const QStringList &arguments, QString *error = nullptr);

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // Waits without a time limit until the started process ends and returns
    // its exit code (128 + the signal for a process killed by a signal), or
    // -1 when no process is held. The handle is released afterwards.
    int waitForEnd();

    // Lets the process go without waiting for it.
    void release();

  private:
    pid_t pid_ = -1;
};

} // namespace kivo
