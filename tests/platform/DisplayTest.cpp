// Whether the display can be reached, told before any application object.
#include "platform/DisplayGui.h"
#include "tests/support/EnvGuard.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

using kivo::displayProblem;
using kivo::test::EnvGuard;

namespace {

// Builds an argv as main receives it: the program name in front and a null pointer at the end that
// argc does not count. {"/c"} becomes three pointers with an argc of 2.
QString problemFor(std::vector<const char *> argv) {
    argv.insert(argv.begin(), "Kivo_Vovo");
    argv.push_back(nullptr);
    return displayProblem(int(argv.size()) - 1, const_cast<char **>(argv.data()));
}

} // namespace

// The variables of a running session are cleared first, or a real display on the machine would
// make the unreachable cases pass as reachable.
TEST(Display, PlatformIsTakenFromArgumentsThenEnvironment) {
    QTemporaryDir runtime;
    EnvGuard display("DISPLAY");
    display.unset();
    EnvGuard wayland("WAYLAND_DISPLAY");
    wayland.unset();
    EnvGuard session("XDG_SESSION_TYPE");
    session.unset();
    // An empty directory, so that no Wayland socket can be found in it.
    EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    EnvGuard platform("QT_QPA_PLATFORM");

    struct Case {
        const char *platformEnv; // null: unset
        std::vector<const char *> argv;
        bool reachable;
    };
    // The argument wins over the environment in both directions, with one dash or two. In a list
    // separated by semicolons one reachable platform is enough: "wayland;offscreen" works,
    // "xcb;wayland" does not. Options after a colon do not hinder.
    const Case cases[] = {
        {"offscreen", {"/c"}, true},
        {"minimal:enable_fonts", {}, true},
        {nullptr, {"/c"}, false}, // Qt's default, xcb, without DISPLAY
        {"xcb", {}, false},
        {"xcb", {"/c", "-platform", "offscreen"}, true},
        {"offscreen", {"/c", "--platform", "xcb"}, false},
        {"wayland", {}, false}, // no socket in the runtime directory
        {"wayland;offscreen", {}, true},
        {"xcb;wayland", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platformEnv ? c.platformEnv : "(unset)");
        // Null removes the variable, which is not the same as setting it to an empty text.
        if (c.platformEnv)
            qputenv("QT_QPA_PLATFORM", c.platformEnv);
        else
            qunsetenv("QT_QPA_PLATFORM");
        const QString problem = problemFor(c.argv);
        // An empty answer means that the display can be reached; otherwise it is the message,
        // which must fit on one line.
        EXPECT_EQ(problem.isEmpty(), c.reachable) << problem.toStdString();
        EXPECT_FALSE(problem.contains(QLatin1Char('\n')));
    }
}

// Each block sets up one failure and looks for the detail a user needs in the message: the
// variable that is not set, or the name that was tried.
TEST(Display, NamesWhatIsMissing) {
    EnvGuard platform("QT_QPA_PLATFORM", "xcb");
    {
        EnvGuard display("DISPLAY");
        display.unset();
        EXPECT_TRUE(problemFor({}).contains(QLatin1String("DISPLAY is not set")));
        // Qt's own "-display" names one too.
        EXPECT_TRUE(problemFor({"/c", "-display", ":8766"}).contains(QLatin1String("\":8766\"")));
    }
    {
        // Here a name is given but nothing answers to it, so the test relies on no server running
        // at that display number.
        EnvGuard display("DISPLAY", ":8767");
        EXPECT_TRUE(problemFor({}).contains(QLatin1String("cannot open the display \":8767\"")));
    }
    {
        QTemporaryDir runtime;
        EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        EnvGuard wayland("WAYLAND_DISPLAY", "kivo-test-wayland");
        // Replaces the "xcb" set at the top of the test, so a block that needs xcb has to come
        // before this one.
        qputenv("QT_QPA_PLATFORM", "wayland");
        EXPECT_TRUE(problemFor({}).contains(QLatin1String("kivo-test-wayland")));
    }
}
