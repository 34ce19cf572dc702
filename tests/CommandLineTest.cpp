/*
 * Checks how the arguments of the command line become one reply: open the window, perhaps at a
 * given zoom, answer with a text and status 0, or refuse with one line and status 64. Most tests
 * pass their arguments through a helper that builds argv as main receives it; a few call the
 * reader directly, to leave out the program's name and choose how the help ends. The refusal table
 * builds its expected lines with small functions that put the shown argument into a fixed message,
 * so a row states only the input, the kind of refusal and the argument it names.
 */
#include <form/CommandLine.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using form::CommandLineAction;
using form::readCommandLine;

// argv as the system hands it to main: the program's name first, a null pointer last.
form::CommandLineReply readArguments(std::vector<const char*> arguments)
{
    // The vector is the function's own copy, so the list of a table row stays as it was.
    arguments.insert(arguments.begin(), "/usr/bin/array-elements");
    // Counted before the null pointer is added, because argc leaves it out: {"--zoom", "100"}
    // gives an argc of 3 and four pointers.
    const int argc = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    return readCommandLine(argc, arguments.data());
}

TEST(CommandLine, opensTheWindowWithoutArguments)
{
    const form::CommandLineReply reply = readArguments({});
    EXPECT_EQ(reply.action, CommandLineAction::OpenWindow);
    EXPECT_EQ(reply.text, "");
}

TEST(CommandLine, opensTheWindowWhenStartedWithAnEmptyArgv)
{
    // A program can be started with no arguments at all, not even its name. The reader then has no
    // first entry to skip, and argv[0] is already the closing null pointer.
    const char* const argv[] = {nullptr};
    EXPECT_EQ(readCommandLine(0, argv).action, CommandLineAction::OpenWindow);
}

TEST(CommandLine, versionIsOneLineWithTheProjectVersion)
{
    const form::CommandLineReply reply = readArguments({"--version"});
    EXPECT_EQ(reply.action, CommandLineAction::Answer);
    // EXPECTED_VERSION must expand to a string literal, since it is joined to its neighbours by
    // literal concatenation.
    EXPECT_EQ(reply.text, "array-elements " EXPECTED_VERSION "\n");
    EXPECT_EQ(reply.exitStatus, 0);
}

TEST(CommandLine, helpShowsUsageAndBothOptionsAndEndsWithANewline)
{
    const form::CommandLineReply reply = readArguments({"--help"});
    EXPECT_EQ(reply.action, CommandLineAction::Answer);
    EXPECT_EQ(reply.exitStatus, 0);
    // rfind from position 0 can match only at the very start, so the usage line must open the
    // text.
    EXPECT_EQ(reply.text.rfind(
                  "Использование: array-elements [--help | --version | --zoom МАСШТАБ]\n", 0),
              0U)
        << reply.text;
    // The two spaces in front tell an option's own entry from its mention in the usage line, where
    // a bracket or a single space comes before it.
    EXPECT_NE(reply.text.find("  --help "), std::string::npos);
    EXPECT_NE(reply.text.find("  --version "), std::string::npos);
    EXPECT_NE(reply.text.find("  --zoom МАСШТАБ, --zoom=МАСШТАБ\n"), std::string::npos);
    EXPECT_NE(reply.text.find("100, 125, 150, 200, 250, 300, 400"), std::string::npos);
    // back() on an empty string is undefined, so the test has to stop here if there is no text.
    ASSERT_FALSE(reply.text.empty());
    EXPECT_EQ(reply.text.back(), '\n');
}

// Windows has no manual page and no Qt platform to choose: its help ends with the exit statuses.
TEST(CommandLine, helpEndsAsTheLayerAsks)
{
    const form::CommandLineReply onLinux = readArguments({"--help"});
    EXPECT_NE(onLinux.text.find("\nПодробнее: man array-elements\n"), std::string::npos);
    const form::CommandLineReply windows =
        form::readCommandLine({"--help"}, form::windowsHelpEnding);
    EXPECT_EQ(windows.text.find("man "), std::string::npos);
    EXPECT_EQ(windows.text.find("QT_QPA_PLATFORM"), std::string::npos);
    EXPECT_TRUE(windows.text.ends_with("  64  неверный аргумент командной строки\n"))
        << windows.text;
}

// The same rule for the arguments as main gets them on Linux and as Windows hands them over.
TEST(CommandLine, readsArgumentsWithoutTheProgramNameAlike)
{
    const form::CommandLineReply zoomed =
        form::readCommandLine({"--zoom=200"}, form::windowsHelpEnding);
    EXPECT_EQ(zoomed.action, CommandLineAction::OpenWindow);
    EXPECT_EQ(zoomed.zoom, 200);
    const form::CommandLineReply refused =
        form::readCommandLine({"/verbose"}, form::windowsHelpEnding);
    // Only the help depends on the ending; a refusal must read the same through both overloads.
    EXPECT_EQ(refused.text, readArguments({"/verbose"}).text);
    EXPECT_EQ(refused.exitStatus, 64);
}

TEST(CommandLine, helpListsTheStatusThatARefusalExitsWith)
{
    const std::string help = readArguments({"--help"}).text;
    // The status is taken from a real refusal and not written as a number, so the help and the
    // exit status cannot drift apart unnoticed.
    const int refused = readArguments({"--foo"}).exitStatus;
    EXPECT_NE(help.find("\n  " + std::to_string(refused) + "  неверный аргумент"),
              std::string::npos)
        << help;
}

struct ZoomCase {
    // Serves as the name of the test as well as in messages, so it must be unique in its table and
    // made of characters GoogleTest accepts in a name.
    const char* name;
    std::vector<const char*> arguments;
    int zoom;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ZoomCase. Without it a failure would show the raw bytes of the row.
void PrintTo(const ZoomCase& zoomCase, std::ostream* out)
{
    *out << zoomCase.name;
}

class ZoomArgument : public testing::TestWithParam<ZoomCase> {};

TEST_P(ZoomArgument, opensTheWindowAtThatZoom)
{
    const form::CommandLineReply reply = readArguments(GetParam().arguments);
    EXPECT_EQ(reply.action, CommandLineAction::OpenWindow);
    EXPECT_EQ(reply.text, "");
    // zoom is an optional, and an empty one never equals a plain int, so a lost zoom fails here
    // without a check of its own.
    EXPECT_EQ(reply.zoom, GetParam().zoom);
}

// The step may be the next argument or follow an equals sign, and in both forms a percent sign may
// end it: "250%" reads as 250.
INSTANTIATE_TEST_SUITE_P(Arguments, ZoomArgument,
                         testing::Values(ZoomCase{"smallest", {"--zoom", "100"}, 100},
                                         ZoomCase{"aStepBetween", {"--zoom", "150"}, 150},
                                         ZoomCase{"withAPercentSign", {"--zoom", "250%"}, 250},
                                         ZoomCase{"joinedByAnEqualsSign", {"--zoom=150"}, 150},
                                         ZoomCase{"joinedWithAPercentSign", {"--zoom=300%"}, 300},
                                         ZoomCase{"largest", {"--zoom", "400"}, 400}),
                         [](const testing::TestParamInfo<ZoomCase>& row) {
                             return std::string(row.param.name);
                         });

TEST(CommandLine, withoutZoomNoneIsGiven)
{
    // Empty and not 100, so that no request can be told from an explicit --zoom 100.
    EXPECT_EQ(readArguments({}).zoom, std::nullopt);
}

struct RefusalCase {
    const char* name;
    std::vector<const char*> arguments;
    std::string line;
};

// Takes the argument as the message shows it, which is not always as it was typed: control
// characters are escaped, so a newline appears as \x0A.
std::string unknown(const std::string& shown)
{
    return "array-elements: неизвестный аргумент «" + shown + "»; справка: array-elements --help\n";
}

// Names the value alone, without its option: --zoom 175 and --zoom=175 both show 175.
std::string notAStep(const std::string& shown)
{
    return "array-elements: масштаб бывает 100, 125, 150, 200, 250, 300, 400 %, а не «" + shown +
           "»; справка: array-elements --help\n";
}

// Expected only when nothing follows --zoom. An empty value, as in --zoom= or an empty next
// argument, counts as given and is refused as not being a step.
const std::string zoomWithoutValue = "array-elements: после --zoom нужен масштаб в процентах: "
                                     "100, 125, 150, 200, 250, 300, 400; справка: "
                                     "array-elements --help\n";

// For an argument that would be understood alone but comes after a complete request, such as
// --version after --help, and for a bare 200 after --zoom=150.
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
    const form::CommandLineReply reply = readArguments(GetParam().arguments);
    EXPECT_EQ(reply.action, CommandLineAction::Refuse);
    EXPECT_EQ(reply.text, GetParam().line);
    // A newline inside an argument must not split the message, so the one that ends the line is
    // the only one.
    EXPECT_EQ(std::count(reply.text.begin(), reply.text.end(), '\n'), 1);
    EXPECT_EQ(reply.exitStatus, 64);
}

// The rows also fix which argument is named. An unknown one goes before a surplus one: --help
// --version -x names -x, though --version is surplus already. Of two unknown ones the first is
// named, as with -platform offscreen. --zoom takes whatever follows as its value, so --zoom --help
// is refused for its step, and in --help --zoom 150 the surplus argument is --zoom while 150 is
// not reported as unknown.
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
        RefusalCase{"helpAfterVersion", {"--version", "--help"}, extra("--help")},
        RefusalCase{"zoomWithoutAStep", {"--zoom"}, zoomWithoutValue},
        RefusalCase{"zoomBetweenSteps", {"--zoom", "175"}, notAStep("175")},
        RefusalCase{"zoomBelowTheSmallest", {"--zoom", "50"}, notAStep("50")},
        RefusalCase{"zoomAboveTheLargest", {"--zoom", "500"}, notAStep("500")},
        RefusalCase{"zoomAsAFraction", {"--zoom", "1.5"}, notAStep("1.5")},
        RefusalCase{"zoomWithASign", {"--zoom", "+150"}, notAStep("+150")},
        RefusalCase{"zoomWithASpace", {"--zoom", "150 %"}, notAStep("150 %")},
        RefusalCase{"zoomEmpty", {"--zoom", ""}, notAStep("")},
        RefusalCase{"zoomTakesNoOptionForItsStep", {"--zoom", "--help"}, notAStep("--help")},
        RefusalCase{"zoomJoinedToNothing", {"--zoom="}, notAStep("")},
        RefusalCase{"zoomJoinedBetweenSteps", {"--zoom=175"}, notAStep("175")},
        RefusalCase{"zoomJoinedThenAStep", {"--zoom=150", "200"}, extra("200")},
        RefusalCase{"zoomJoinedTwice", {"--zoom=150", "--zoom=200"}, extra("--zoom=200")},
        RefusalCase{"zoomSpelledOnAndJoined", {"--zoom", "150", "--zoom=200"}, extra("--zoom=200")},
        RefusalCase{"helpThenZoomJoined", {"--help", "--zoom=150"}, extra("--zoom=150")},
        RefusalCase{"zoomWithoutItsEqualsSign", {"--zoom150"}, unknown("--zoom150")},
        RefusalCase{"zoomTwice", {"--zoom", "150", "--zoom", "200"}, extra("--zoom")},
        RefusalCase{"zoomThenHelp", {"--zoom", "150", "--help"}, extra("--help")},
        RefusalCase{"helpThenZoom", {"--help", "--zoom", "150"}, extra("--zoom")},
        RefusalCase{"versionThenZoom", {"--version", "--zoom"}, extra("--zoom")},
        RefusalCase{"zoomStepShownEscaped", {"--zoom", "1\n5"}, notAStep("1\\x0A5")}),
    [](const testing::TestParamInfo<RefusalCase>& row) { return std::string(row.param.name); });

} // namespace
