/*
 * Runs one child process at a time and turns its end into an exit code. start() lets an earlier
 * child go, builds the command, spawns it and keeps its pid. waitForEnd() and release() both give
 * that pid up, so one start allows one wait.
 */
#include "platform/Process.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace kivo {

bool isWindowsExecutable(const QString &program) {
    QFile f(program);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(2) == "MZ";
}

QStringList launchCommand(const QString &program, const QStringList &arguments, const QString &winePath) {
    QStringList command;
    // Without wine the file is not even opened; with it, a.exe /s becomes wine a.exe /s.
    if (!winePath.isEmpty() && isWindowsExecutable(program))
        command << winePath;
    command << program << arguments;
    return command;
}

Process::~Process() { release(); }

bool Process::start(const QString &program, const QStringList &arguments, QString *error) {
    release();
    const QStringList command =
        launchCommand(program, arguments, QStandardPaths::findExecutable(QStringLiteral("wine")));

    std::vector<QByteArray> encoded;
    encoded.reserve(command.size());
    for (const QString &part : command)
        encoded.push_back(QFile::encodeName(part));
    // These pointers lead into encoded, which must stay unchanged until posix_spawn has returned.
    std::vector<char *> argv;
    for (QByteArray &part : encoded)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    // Nothing of ours is handed on beyond the standard streams.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not search the PATH for the program.
    const int rc = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(rc));
        return false;
    }
    pid_ = pid;
    return true;
}

int Process::waitForEnd() {
    if (pid_ <= 0)
        return -1;
    int status = 0;
    pid_t r;
    // A handled signal can interrupt the wait while the child still runs, so EINTR means wait
    // again.
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    pid_ = -1;
    if (r < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child killed by signal 9 gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

void Process::release() {
    if (pid_ <= 0)
        return;
    // A process that has already ended is collected now; one that still runs
    // is left alone and collected by the system once this program ends.
    int status = 0;
    ::waitpid(pid_, &status, WNOHANG);
    pid_ = -1;
}

} // namespace kivo
