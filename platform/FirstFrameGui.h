#pragma once
// For the start-up benchmark: with KIVO_QUIT_WHEN_SHOWN set, a program ends
// right after its main window's first complete frame and, just before,
// writes the moment of that frame to stdout as "first-frame <ns>" on the
// monotonic clock, which every process of the machine shares, and the peak
// of its resident memory until then as "first-frame-peak-kb <kB>". The frame is
// complete when the paint that the window's first showing started has
// returned: the children are painted in the same pass and the result is on
// its way to the screen, so a call queued from the window's paint runs then.
// Header-only, so that the benchmark's yardstick programs use the same rule.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace kivo {

class QuitAtFirstFrame final : public QObject {
  public:
    explicit QuitAtFirstFrame(QObject *parent) : QObject(parent) {}

    // Installs the rule on window when the environment asks for it.
    static void installIfAsked(QWidget *window) {
        if (qEnvironmentVariableIsSet("KIVO_QUIT_WHEN_SHOWN"))
            window->installEventFilter(new QuitAtFirstFrame(window));
    }

    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    timespec t{};
                    clock_gettime(CLOCK_MONOTONIC, &t);
                    std::printf("first-frame %lld\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec);
                    std::printf("first-frame-peak-kb %ld\n", peakResidentKb());
                    std::fflush(stdout);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    // VmHWM of /proc/self/status; 0 when it cannot be read.
    static long peakResidentKb() {
        long kb = 0;
        if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                    break;
            std::fclose(f);
        }
        return kb;
    }

    bool seen_ = false;
};

} // namespace kivo
