/*
 * Turns a command line that starts with a "--" argument into a request that the caller carries
 * out: run a mode, check an installation, or print and end. Nothing is printed here; texts and
 * exit code travel in the request. One set of option objects feeds both the parser and the usage
 * text, so the help lists what the parser accepts. A call in another form returns the default
 * request before a parser is made.
 */
#include "program/CommandLine.h"
#include "platform/CommandLineText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace kivo {
namespace {

const char *const kProgramName = "Kivo_Vovo";

// The description and the mode argument that the usage shows.
void describe(QCommandLineParser &parser);

struct Options {
    QCommandLineOption help{QStringLiteral("help"), QStringLiteral("Shows this help and ends.")};
    QCommandLineOption version{QStringLiteral("version"), QStringLiteral("Shows the program's version and ends.")};
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Reads every wagon file, picture and train file of the installation\n"
                                            "(in DIR, the Windows directory, when given) and lists every fault,\n"
                                            "one a line. Ends with 0 when nothing is wrong, 1 when faults were\n"
                                            "found, 2 when the installation cannot be read. Writes nothing.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --check: the faults as a JSON array of {file, line, code, text}.")};
    // Further options go here and into setUp(); a run that needs no window is
    // answered in readCommandLine(), before the display is opened.
    void setUp(QCommandLineParser &parser) const {
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(check);
        parser.addOption(json);
        describe(parser);
    }
};

void describe(QCommandLineParser &parser) {
    parser.setApplicationDescription(
        QStringLiteral("Configures the KIVO train screensaver: its settings, its trains and the wagon catalogue.\n"
                       "The Windows directory is KIVO_SYSTEMROOT when set, else the one used last, else the\n"
                       "Wine prefix's.\n"
                       "\n"
                       "Modes (the first argument; only its second character counts):\n"
                       "  /c          the settings window (also when started from the desktop)\n"
                       "  /s          starts the screensaver on a black screen\n"
                       "  /p WINDOW   the preview inside the X11 window WINDOW (a decimal id)\n"
                       "\n"
                       "Kivo_Vovo --check [--json] [DIR] checks an installation without a window."));
    // Serves the usage text only: the parser does not enforce positional arguments, so
    // readCommandLine() counts them itself.
    parser.addPositionalArgument(QStringLiteral("mode"), QString(), QStringLiteral("[/c | /s | /p WINDOW]"));
}

// The mode argument is explained in the description already.
QString helpOf(const QCommandLineParser &parser, const QString &programName) {
    return usageOf(parser, programName, UsageArguments::Left);
}

} // namespace

// An empty list is no option call. "--" alone is one, while "-S" and "/c" are not.
bool isOptionCall(const QStringList &arguments) {
    return !arguments.isEmpty() && arguments.first().startsWith(QLatin1String("--"));
}

QString usageText(const QString &programName) {
    QCommandLineParser parser;
    Options().setUp(parser);
    return helpOf(parser, programName);
}

CommandLineRequest readCommandLine(const QStringList &arguments) {
    CommandLineRequest request;
    // mid(1) drops the program name. An empty list stays empty, so it too gets the default RunMode
    // request.
    if (!isOptionCall(arguments.mid(1)))
        return request;
    QCommandLineParser parser;
    Options options;
    options.setUp(parser);
    const QString name = calledProgramName(arguments, kProgramName);
    // Set ahead for refusals, --help and --version alike; only the Check and RunMode outcomes
    // replace it.
    request.action = CommandLineRequest::Action::Exit;
    // Relies on action still being Exit, so it must be called before a branch sets another action.
    // It returns a copy of the request with the reason and the usage filled in.
    auto refuse = [&](const QString &reason) {
        request.exitCode = 2;
        request.standardError = refusalText(name, reason, helpOf(parser, name));
        return request;
    };
    // parse() reports a bad option through its return value. process() would print the error and
    // end the program itself, leaving no request to return.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    // Help and version take precedence: "--check --help" skips this branch and gets the usage
    // text.
    if (parser.isSet(options.check) && !parser.isSet(options.help) && !parser.isSet(options.version)) {
        // --check is a plain flag that takes no value, so DIR arrives as a positional argument.
        const QStringList rest = parser.positionalArguments();
        // With "--check a b" the list holds two entries and the refusal names b, the first one too
        // many.
        if (rest.size() > 1)
            return refuse(QStringLiteral("unexpected argument '%1'; --check takes one directory.").arg(rest.at(1)));
        request.action = CommandLineRequest::Action::Check;
        request.checkDirectory = rest.isEmpty() ? QString() : rest.first();
        request.checkJson = parser.isSet(options.json);
        return request;
    }
    if (parser.isSet(options.json))
        return refuse(QStringLiteral("--json goes with --check."));
    // Tested before --help and --version are answered, so "--help /c" is refused. So is "-- /s":
    // the parser takes everything after "--" as positional.
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("unexpected argument '%1'; a mode letter comes alone.")
                          .arg(parser.positionalArguments().first()));
    // When --help and --version are both given, only the usage is printed. The exit code keeps its
    // default 0.
    if (parser.isSet(options.help)) {
        request.standardOutput = helpOf(parser, name);
        return request;
    }
    if (parser.isSet(options.version)) {
        request.standardOutput = versionLine(kProgramName);
        return request;
    }
    // "--" alone names no option: the mode letter decides, as before.
    request.action = CommandLineRequest::Action::RunMode;
    return request;
}

} // namespace kivo
