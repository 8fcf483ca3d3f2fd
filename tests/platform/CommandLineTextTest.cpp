/*
 * Checks the texts a command-line tool prints about itself: the name it was called by, its usage,
 * its version line and its refusal of bad arguments. The usage tests share a parser filled by the
 * UsageOf fixture and compare the text with and without the list of arguments.
 */
#include "platform/CommandLineText.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <gtest/gtest.h>

using namespace kivo;

namespace {

// Only the part after the last slash counts. A path that ends in a slash has nothing there, so it
// gets the fallback just as an empty first argument and an empty list do.
TEST(CommandLineText, TheCalledNameIsTheFileNameOfTheFirstArgumentOrTheFallback) {
    const struct {
        QStringList arguments;
        const char *expected;
    } cases[] = {
        {{"/opt/kivo/bin/renamed_tool", "--help"}, "renamed_tool"},
        {{"plain_name"}, "plain_name"},
        {{"relative/dir/tool_in_dir"}, "tool_in_dir"},
        {{"/ends/in/a/slash/"}, "fallback_name"},
        {{""}, "fallback_name"},
        {{}, "fallback_name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(calledProgramName(c.arguments, "fallback_name"), QLatin1String(c.expected));
    }
}

// Fills the parser with one option, a description and one positional argument, so that each part
// of the usage text has something to show. The parser is never given a command line.
class UsageOf : public ::testing::Test {
  protected:
    void SetUp() override {
        parser.addOption(QCommandLineOption(QStringLiteral("frobnicate"), QStringLiteral("Frobnicates the widgets.")));
        parser.setApplicationDescription(QStringLiteral("Describes the tool in one line."));
        parser.addPositionalArgument(QStringLiteral("target"), QStringLiteral("Where the frobnicating goes."),
                                     QStringLiteral("[TARGET]"));
    }
    QCommandLineParser parser;
};

TEST_F(UsageOf, NamesTheProgramAsCalledAndListsTheArgumentsWhenAsked) {
    const QString listed = usageOf(parser, QStringLiteral("called_as"));
    // The name comes from the argument passed in, not from the running test program.
    EXPECT_TRUE(listed.startsWith(QLatin1String("Usage: called_as [options] [TARGET]\n"))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QLatin1String("Describes the tool in one line.")));
    EXPECT_TRUE(listed.contains(QLatin1String("--frobnicate")));
    EXPECT_TRUE(listed.contains(QLatin1String("\nArguments:\n")));
    EXPECT_TRUE(listed.contains(QLatin1String("Where the frobnicating goes.")));
    // Listed is the default when the third argument is left out.
    EXPECT_EQ(usageOf(parser, QStringLiteral("called_as"), UsageArguments::Listed), listed);
}

// The shorter text must be an exact beginning of the full one. That holds only while the arguments
// come last in the usage text and leaving them out changes nothing before them.
TEST_F(UsageOf, LeavesTheArgumentsToTheDescriptionAndKeepsEverythingBefore) {
    const QString listed = usageOf(parser, QStringLiteral("called_as"));
    const QString left = usageOf(parser, QStringLiteral("called_as"), UsageArguments::Left);
    EXPECT_FALSE(left.contains(QLatin1String("Arguments:"))) << left.toStdString();
    EXPECT_FALSE(left.contains(QLatin1String("Where the frobnicating goes.")));
    EXPECT_TRUE(left.endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(listed.startsWith(left)) << left.toStdString();
    EXPECT_TRUE(left.contains(QLatin1String("--frobnicate")));
}

// The version number is written out here, so this line has to change together with it. The refusal
// puts the reason on a line of its own and adds the usage text unaltered.
TEST(CommandLineText, VersionAndRefusalLines) {
    EXPECT_EQ(versionLine("some_tool"), QStringLiteral("some_tool 1.3.4\n"));
    EXPECT_EQ(refusalText(QStringLiteral("called_as"), QStringLiteral("the reason given."),
                          QStringLiteral("Usage: called_as [options]\n")),
              QStringLiteral("called_as: the reason given.\nUsage: called_as [options]\n"));
}

} // namespace
