#pragma once
// Runs a piece of a test the way the program runs beside a read-only Windows
// directory: the files already there may be written, no new file may be
// made in the directory.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kivo::test {

// Runs f in a child process as a user that may not create files in dir: as
// root the user "nobody", for whom dir (mode 0755) is not writable; else the
// test's own user, with dir made read-only (0555) for the child's run. The
// files in dir stay writable for whom their own modes allow. dir is 0700
// again afterwards. Gives the child's exit code (f's result, 90 when it could
// not become "nobody"), or 100 + the signal that ended it.
inline int inReadOnlyDirectory(const QString &dir, const std::function<int()> &f) {
    const QByteArray d = QFile::encodeName(dir);
    const bool root = ::geteuid() == 0;
    ::chmod(d.constData(), root ? 0755 : 0555);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(90);
        ::_exit(f());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::chmod(d.constData(), 0700);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

} // namespace kivo::test
