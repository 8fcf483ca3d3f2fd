#pragma once
// One test at a time on each of the tests' X servers. ctest runs the test
// programs side by side; a program that covers the screen (the screensaver,
// the launcher's black window) would otherwise cover a window whose pixels
// another test is reading. The lock is a file lock that every process takes
// for as long as it uses the display, and that the system drops when the
// process ends, however it ends. Holders in one process share one lock.
#include <QByteArray>
#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>

namespace kivo::test {

class X11DisplayLock {
  public:
    explicit X11DisplayLock(const QByteArray &display) : display_(display) {
        Held &held = table()[display_];
        if (held.count++ > 0)
            return;
        QByteArray name = display_;
        for (char &c : name)
            if (c == '/' || c == ':')
                c = '_';
        const QByteArray path = QDir::tempPath().toLocal8Bit() + "/kivo-test-x11" + name + ".lock";
        held.fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (held.fd >= 0)
            while (::flock(held.fd, LOCK_EX) != 0) {
            }
    }
    ~X11DisplayLock() {
        Held &held = table()[display_];
        if (--held.count > 0)
            return;
        if (held.fd >= 0)
            ::close(held.fd);
        held.fd = -1;
    }
    X11DisplayLock(const X11DisplayLock &) = delete;
    X11DisplayLock &operator=(const X11DisplayLock &) = delete;

  private:
    struct Held {
        int count = 0;
        int fd = -1;
    };
    static std::map<QByteArray, Held> &table() {
        static std::map<QByteArray, Held> held;
        return held;
    }
    QByteArray display_;
};

} // namespace kivo::test
