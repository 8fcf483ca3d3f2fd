// The program's own options and its start without a display, read in memory
// and through the built program as the desktop or a user calls it.
#include "program/CommandLine.h"
#include "tests/support/ProgramRun.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kivo;
using Action = CommandLineRequest::Action;
using kivo::test::environmentWithoutDisplay;
using kivo::test::ProgramRun;
using kivo::test::runToEnd;

namespace {

// Tests the command line at two levels: readCommandLine and usageText called in memory, then the
// built program run as a process. The helper read() puts a program path in front, since
// readCommandLine expects a full argument list, and the tests look at the action it chose: run a
// mode, exit with a printed answer, or check an installation. For the process tests, runProgram
// supplies an environment without a display and an empty Windows directory, and hands back exit
// code and output. Some texts, such as the refusal of --bogus, are checked at both levels.
CommandLineRequest read(QStringList args) {
    args.prepend(QStringLiteral("/opt/kivo/bin/Kivo_Vovo"));
    return readCommandLine(args);
}

} // namespace

// What comes first decides: in "/s --help" the mode wins and no help is printed, and a single dash
// as in -h or -foo is no option here. A lone "--" and an empty call go to the mode dispatch as
// well.
TEST(CommandLine, ModeLetterFormsAreNotOptions) {
    // Every form the system or a user passes as a mode goes on to the mode
    // dispatch untouched, with nothing printed.
    const QList<QStringList> calls = {{},       {"/c"}, {"/C:1234"}, {"-S"}, {"/s", "--help"}, {"/p", "4711"}, {"-h"},
                                      {"-foo"}, {"/a"}, {"x"},       {"--"}};
    for (const QStringList &call : calls) {
        SCOPED_TRACE(call.join(' ').toStdString());
        const CommandLineRequest r = read(call);
        EXPECT_EQ(r.action, Action::RunMode);
        EXPECT_TRUE(r.standardOutput.isEmpty());
        EXPECT_TRUE(r.standardError.isEmpty());
    }
}

// Once a call begins with a double-dash option, the rest is read strictly: -x after --version is
// an unknown option and /c after --help an unexpected argument, though either alone would not be
// refused as an option. --help after --check still answers with 0.
TEST(CommandLine, OptionsAreAnsweredOrRefused) {
    struct Case {
        QStringList args;
        int exitCode;
        bool toStdout;
        // A fragment, not the whole text, so the usage can change its wording without touching
        // every row.
        const char *mustContain;
    };
    const Case cases[] = {
        {{"--help"}, 0, true, "Usage: Kivo_Vovo [options] [/c | /s | /p WINDOW]"},
        {{"--version"}, 0, true, "Kivo_Vovo 1.3.4\n"},
        {{"--bogus"}, 2, false, "Kivo_Vovo: Unknown option 'bogus'."},
        {{"--help=yes"}, 2, false, "Kivo_Vovo: Unexpected value after '--help'."},
        {{"--version", "-x"}, 2, false, "Unknown option 'x'."},
        {{"--help", "/c"}, 2, false, "unexpected argument '/c'"},
        {{"--version", "--", "extra"}, 2, false, "unexpected argument 'extra'"},
        {{"--json"}, 2, false, "--json goes with --check."},
        {{"--json", "/tmp/w"}, 2, false, "--json goes with --check."},
        {{"--check", "/tmp/a", "/tmp/b"}, 2, false, "unexpected argument '/tmp/b'; --check takes one directory."},
        {{"--check", "--bogus"}, 2, false, "Unknown option 'bogus'."},
        {{"--check", "--help"}, 0, true, "--check"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLineRequest r = read(c.args);
        EXPECT_EQ(r.action, Action::Exit);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Picks the stream that has to speak and the one that has to stay empty. For --bogus
        // toStdout is false, so printed is the error text and standard output must hold nothing.
        const QString &printed = c.toStdout ? r.standardOutput : r.standardError;
        const QString &silent = c.toStdout ? r.standardError : r.standardOutput;
        EXPECT_TRUE(printed.contains(QLatin1String(c.mustContain))) << printed.toStdString();
        EXPECT_TRUE(silent.isEmpty()) << silent.toStdString();
        // A refusal shows the usage after its reason.
        if (c.exitCode == 2) {
            // The leading newline in the sought text proves that the usage starts on a line of its
            // own, below the reason.
            EXPECT_TRUE(printed.contains(QLatin1String("\nUsage: Kivo_Vovo [options]"))) << printed.toStdString();
        }
    }
}

TEST(CommandLine, CheckTakesAnOptionalDirectoryAndJsonInAnyOrder) {
    struct Case {
        QStringList args;
        const char *directory;
        bool json;
    };
    const Case cases[] = {
        {{"--check"}, "", false},
        {{"--check", "/srv/windows"}, "/srv/windows", false},
        {{"--check", "--json"}, "", true},
        {{"--json", "--check", "rel/dir"}, "rel/dir", true},
        {{"--check", "/srv/w", "--json"}, "/srv/w", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CommandLineRequest r = read(c.args);
        EXPECT_EQ(r.action, Action::Check);
        // The directory comes back as typed: "rel/dir" stays relative. toStdString makes this a
        // comparison of contents with the C string, not of pointers.
        EXPECT_EQ(r.checkDirectory.toStdString(), c.directory);
        EXPECT_EQ(r.checkJson, c.json);
        EXPECT_TRUE(r.standardOutput.isEmpty());
        EXPECT_TRUE(r.standardError.isEmpty());
    }
}

TEST(CommandLine, HelpNamesTheModesAndOptions) {
    const QString help = usageText(QStringLiteral("Kivo_Vovo"));
    for (const char *text :
         {"--help", "--version", "--check", "--json", "  /c ", "  /s ", "  /p WINDOW ", "KIVO_SYSTEMROOT"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
    // Qt's parser prints this placeholder when it has no application to take a name from, so the
    // name passed to usageText must have replaced it.
    EXPECT_FALSE(help.contains(QLatin1String("<executable_name>")));
    EXPECT_FALSE(help.contains(QLatin1String("--help-all"))) << "Qt's own options are not the program's";
}

namespace {

// Runs the built program with an environment that has no display at all
// unless the caller adds one.
ProgramRun runProgram(const QStringList &args, const QProcessEnvironment &extra = {}) {
    QProcessEnvironment env = environmentWithoutDisplay();
    // The caller's variables go in after the display has been taken out, so a case can put DISPLAY
    // back. KIVO_SYSTEMROOT is set after them and therefore cannot be overridden.
    for (const QString &key : extra.keys())
        env.insert(key, extra.value(key));
    QTemporaryDir windows; // an empty Windows directory: nothing is found, nothing is written
    env.insert(QStringLiteral("KIVO_SYSTEMROOT"), windows.path());
    // The result is complete before the temporary directory is removed at the end of the function,
    // so the directory exists for the whole call.
    return runToEnd(QStringLiteral(KIVO_TEST_BINARY_DIR "/Kivo_Vovo"), args, env);
}

} // namespace

TEST(CommandLineProgram, OptionsNeedNoDisplay) {
    const ProgramRun help = runProgram({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: Kivo_Vovo [options]")) << help.out.constData();
    EXPECT_TRUE(help.err.isEmpty()) << help.err.constData();

    const ProgramRun version = runProgram({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("Kivo_Vovo 1.3.4\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.constData();

    const ProgramRun bogus = runProgram({"--bogus"});
    EXPECT_EQ(bogus.exitCode, 2);
    EXPECT_TRUE(bogus.out.isEmpty()) << bogus.out.constData();
    // Stricter than the in-memory test: the reason must open the output and the usage must follow
    // directly, with no blank line or Qt message in between.
    EXPECT_TRUE(bogus.err.startsWith("Kivo_Vovo: Unknown option 'bogus'.\nUsage: Kivo_Vovo [options]"))
        << bogus.err.constData();
}

// Covers both ways of having no display, no variable at all and one that leads nowhere, in
// different modes. Each has to end with 1 and a message of the program's own.
TEST(CommandLineProgram, WithoutADisplayAModeSaysSoInOneLine) {
    QProcessEnvironment unreachable;
    // A display number with no server behind it.
    unreachable.insert(QStringLiteral("DISPLAY"), QStringLiteral(":8765"));
    QProcessEnvironment xcb;
    xcb.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    struct Case {
        const char *name;
        QStringList args;
        QProcessEnvironment env;
    };
    const Case cases[] = {
        {"no DISPLAY, settings", {"/c"}, {}},
        {"no DISPLAY, screen saver", {"-S"}, {}},
        {"no DISPLAY, preview", {"/p", "12345"}, {}},
        {"no DISPLAY, xcb asked for", {"/c"}, xcb},
        {"a display without server", {"/c:77"}, unreachable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun r = runProgram(c.args, c.env);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
        EXPECT_TRUE(r.err.startsWith("Kivo_Vovo: ")) << r.err.constData();
        EXPECT_TRUE(r.err.endsWith('\n'));
        // Together with the prefix and the final newline this allows exactly one line, so an extra
        // diagnostic from Qt on the error stream fails the case.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
    }
    // A mode letter that selects nothing still ends silently, display or not.
    const ProgramRun none = runProgram({"/a"});
    // readCommandLine passes /a on as a mode, as the first test shows, so this quiet 0 is decided
    // after the options have been read, and before a missing display is reported.
    EXPECT_EQ(none.exitCode, 0);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.isEmpty()) << none.err.constData();
}
