#include "CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using window::CommandLineAction;
using window::readCommandLine;

// argv as the system hands it to main: the program's name first, a null pointer last.
window::CommandLineReply readArguments(std::vector<const char*> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/array-elements");
    const int argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return readCommandLine(argc, arguments.data());
}

TEST(CommandLine, opensTheWindowWithoutArguments)
{
    const window::CommandLineReply reply = readArguments({});
    EXPECT_EQ(reply.action, CommandLineAction::openWindow);
    EXPECT_EQ(reply.text, "");
}

TEST(CommandLine, opensTheWindowWhenStartedWithAnEmptyArgv)
{
    const char* const argv[] = {nullptr};
    EXPECT_EQ(readCommandLine(0, argv).action, CommandLineAction::openWindow);
}

TEST(CommandLine, versionIsOneLineWithTheProjectVersion)
{
    const window::CommandLineReply reply = readArguments({"--version"});
    EXPECT_EQ(reply.action, CommandLineAction::answer);
    EXPECT_EQ(reply.text, "array-elements " EXPECTED_VERSION "\n");
    EXPECT_EQ(reply.exitStatus, 0);
}

TEST(CommandLine, helpShowsUsageAndBothOptionsAndEndsWithANewline)
{
    const window::CommandLineReply reply = readArguments({"--help"});
    EXPECT_EQ(reply.action, CommandLineAction::answer);
    EXPECT_EQ(reply.exitStatus, 0);
    EXPECT_EQ(reply.text.rfind("Использование: array-elements [--help | --version]\n", 0), 0U)
        << reply.text;
    EXPECT_NE(reply.text.find("  --help "), std::string::npos);
    EXPECT_NE(reply.text.find("  --version "), std::string::npos);
    ASSERT_FALSE(reply.text.empty());
    EXPECT_EQ(reply.text.back(), '\n');
}

TEST(CommandLine, helpListsTheStatusThatARefusalExitsWith)
{
    const std::string help = readArguments({"--help"}).text;
    const int refused = readArguments({"--foo"}).exitStatus;
    EXPECT_NE(help.find("\n  " + std::to_string(refused) + "  неверный аргумент"),
              std::string::npos)
        << help;
}

struct RefusalCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string line;
};

std::string unknown(const std::string& shown)
{
    return "array-elements: неизвестный аргумент «" + shown + "»; справка: array-elements --help\n";
}

std::string extra(const std::string& shown)
{
    return "array-elements: лишний аргумент «" + shown + "»; справка: array-elements --help\n";
}

void PrintTo(const RefusalCase& refusalCase, std::ostream* out)
{
    *out << refusalCase.name;
}

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, namesTheArgumentInOneLineAndExitsWithTheUsageStatus)
{
    const window::CommandLineReply reply = readArguments(GetParam().arguments);
    EXPECT_EQ(reply.action, CommandLineAction::refuse);
    EXPECT_EQ(reply.text, GetParam().line);
    EXPECT_EQ(std::count(reply.text.begin(), reply.text.end(), '\n'), 1);
    EXPECT_EQ(reply.exitStatus, 64);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Refusal,
    testing::Values(
        RefusalCase{"unknownLongOption", {"--foo"}, unknown("--foo")},
        RefusalCase{"plainWord", {"numbers.txt"}, unknown("numbers.txt")},
        RefusalCase{"emptyArgument", {""}, unknown("")},
        RefusalCase{"doubleDash", {"--"}, unknown("--")},
        RefusalCase{"shortHelpIsNotTaken", {"-h"}, unknown("-h")},
        RefusalCase{"helpWithAValue", {"--help=1"}, unknown("--help=1")},
        RefusalCase{"helpInCapitals", {"--HELP"}, unknown("--HELP")},
        RefusalCase{"abbreviatedVersion", {"--vers"}, unknown("--vers")},
        RefusalCase{"qtPlatformOption", {"-platform", "offscreen"}, unknown("-platform")},
        RefusalCase{"qtDisplayOption", {"-display", ":0"}, unknown("-display")},
        RefusalCase{"cyrillicArgument", {"--справка"}, unknown("--справка")},
        RefusalCase{"newlineShownEscaped", {"a\nb"}, unknown("a\\x0Ab")},
        RefusalCase{"terminalEscapeShownEscaped", {"\x1b[31m"}, unknown("\\x1B[31m")},
        RefusalCase{"deleteShownEscaped", {"\x7f"}, unknown("\\x7F")},
        RefusalCase{"unknownAfterHelp", {"--help", "--foo"}, unknown("--foo")},
        RefusalCase{"unknownBeforeVersion", {"--foo", "--version"}, unknown("--foo")},
        RefusalCase{"unknownAfterTwoKnown", {"--help", "--version", "-x"}, unknown("-x")},
        RefusalCase{"helpTwice", {"--help", "--help"}, extra("--help")},
        RefusalCase{"versionAfterHelp", {"--help", "--version"}, extra("--version")},
        RefusalCase{"helpAfterVersion", {"--version", "--help"}, extra("--help")}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

} // namespace
