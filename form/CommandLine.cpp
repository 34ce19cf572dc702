/*
 * Turns the program's arguments into a CommandLineReply and does nothing else: it neither prints
 * nor exits. Both readCommandLine overloads reduce their input to string views and hand them to
 * readArguments, which sends --zoom to readZoom, answers a lone --help or --version itself and
 * passes what it rejects to refusal. The views borrow the caller's strings for the length of the
 * call, while the reply owns its text.
 */
#include <form/CommandLine.h>

#include <form/ExitStatus.h>
#include <form/Zoom.h>

#include <cstdio>
#include <span>
#include <string_view>

namespace form {
namespace {

// The name the program is installed and started under, not argv[0]: the version line and the
// help name the command a user types.
constexpr std::string_view commandName = "array-elements";

constexpr std::string_view zoomOption = "--zoom";

using Arguments = std::span<const std::string_view>;

std::string helpText(std::string_view ending)
{
    std::string text;
    text += "Использование: ";
    text += commandName;
    text += " [--help | --version | --zoom МАСШТАБ]\n"
            "\n"
            "Открывает окно «Работа с элементами массива» с кнопкой «МАССИВ». Каждое нажатие\n"
            "выводит пятнадцать случайных целых чисел от -7 до 20 красным, те же числа в цвете\n"
            "чётности (чётные синим, нечётные пурпурным), сумму всех элементов, сумму чётных,\n"
            "произведение всех и произведение нечётных.\n"
            "\n"
            "Параметры (каждый задаётся один):\n"
            "  --help     показать эту справку и выйти\n"
            "  --version  показать версию и выйти\n"
            "  --zoom МАСШТАБ, --zoom=МАСШТАБ\n"
            "             открыть окно в этом масштабе, в процентах: ";
    // The steps come from zoom::stepList(), as they do in readZoom's messages, so the help and the
    // refusals list the same ones.
    text += form::zoom::stepList();
    text += "\n"
            "             (150 или 150%). Без --zoom окно открывается в масштабе, который\n"
            "             был последним; --zoom его не меняет, пока масштаб не изменён\n"
            "             клавишами. Масштаб, с которым окно не поместится на экране,\n"
            "             уменьшается до наибольшего, с которым поместится.\n"
            "\n"
            "Клавиши: Ctrl+Плюс и Ctrl+Минус (или Ctrl с колёсиком мыши) увеличивают и\n"
            "уменьшают окно, Ctrl+0 возвращает масштаб 100 %, Ctrl+Q закрывает окно.\n"
            "F8 выполняет нажатие по шагам в окне «Ход выполнения», F5 или Shift+F8 —\n"
            "до конца; F1 открывает справку.\n"
            "\n"
            "Коды завершения:\n"
            "  0   окно закрыто (или выведена справка либо версия)\n"
            "  1   программу не удалось запустить (например, нет дисплея)\n"
            "  2   ошибка во время работы\n"
            "  64  неверный аргумент командной строки\n";
    text += ending;
    return text;
}

// Shown inside «» on one line: a newline or other control byte in the argument would break the
// line or move the terminal's cursor, so it is written as \xHH instead.
std::string quotedArgument(std::string_view argument)
{
    std::string quoted = "«";
    for (const char character : argument) {
        // Where char is signed, the bytes of a Cyrillic letter are negative and would pass the
        // test for being below 0x20. As unsigned they are 0x80 or more and are copied unchanged,
        // which keeps UTF-8 sequences whole.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            // Four characters and the terminating null: a newline becomes \x0A.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            quoted += escaped;
        } else {
            quoted += character;
        }
    }
    quoted += "»";
    return quoted;
}

// Builds the one-line refusal, for example: array-elements: неизвестный аргумент «-x»; справка:
// array-elements --help.
CommandLineReply refusal(std::string_view what, std::string_view argument)
{
    std::string line(commandName);
    line += ": ";
    line += what;
    line += " ";
    line += quotedArgument(argument);
    line += "; справка: ";
    line += commandName;
    line += " --help\n";
    return {CommandLineAction::Refuse, line, exitStatus::badArgument, std::nullopt};
}

// --zoom and its step, the only arguments there: a zoom for this one start. `step` is the
// option's own value when it came as --zoom=STEP; `after` is what follows the option.
CommandLineReply readZoom(std::optional<std::string_view> step, Arguments after)
{
    if (!step) {
        if (after.empty()) {
            std::string line(commandName);
            line += ": после --zoom нужен масштаб в процентах: ";
            line += zoom::stepList();
            line += "; справка: ";
            line += commandName;
            line += " --help\n";
            return {CommandLineAction::Refuse, line, exitStatus::badArgument, std::nullopt};
        }
        // Whatever follows a bare --zoom is taken as its step, even another option: in `--zoom
        // --help` the step is "--help", and no help is shown.
        step = after.front();
        after = after.subspan(1);
    }
    // The step is judged before anything after it, so when both are wrong the message names the
    // step.
    const std::optional<int> percent = zoom::parsePercent(*step);
    if (!percent) {
        std::string what = "масштаб бывает ";
        what += zoom::stepList();
        what += " %, а не";
        return refusal(what, *step);
    }
    if (!after.empty()) {
        return refusal("лишний аргумент", after.front());
    }
    // The defaults already say OpenWindow with status 0 and no text; only the zoom has to be
    // filled in.
    CommandLineReply reply;
    reply.zoom = percent;
    return reply;
}

// The value of --zoom=STEP; none for any other argument.
std::optional<std::string_view> joinedZoomStep(std::string_view argument)
{
    // The size test comes first because the character after the option is read next. `--zoom=`
    // yields an empty step, not none, so readZoom judges that empty text instead of taking the
    // next argument. `--zoomed` yields none and ends up as an unknown argument.
    if (argument.size() > zoomOption.size() && argument.starts_with(zoomOption) &&
        argument[zoomOption.size()] == '=') {
        return argument.substr(zoomOption.size() + 1);
    }
    return std::nullopt;
}

CommandLineReply readArguments(Arguments arguments, std::string_view helpEnding)
{
    if (arguments.empty()) {
        return {};
    }
    // --zoom counts only as the first argument. Anywhere later, the loop below refuses it as one
    // too many.
    if (arguments.front() == zoomOption) {
        return readZoom(std::nullopt, arguments.subspan(1));
    }
    if (const std::optional<std::string_view> step = joinedZoomStep(arguments.front())) {
        return readZoom(step, arguments.subspan(1));
    }
    // Every argument is checked before the count, so an unknown one is named as such wherever it
    // stands: `--help foo` complains about foo as unknown, while `--help --version` passes the
    // loop and is refused below for having a second argument.
    for (const std::string_view argument : arguments) {
        if (argument == zoomOption || joinedZoomStep(argument)) {
            return refusal("лишний аргумент", argument);
        }
        if (argument != "--help" && argument != "--version") {
            return refusal("неизвестный аргумент", argument);
        }
    }
    if (arguments.size() > 1) {
        return refusal("лишний аргумент", arguments[1]);
    }
    if (arguments.front() == "--help") {
        return {CommandLineAction::Answer, helpText(helpEnding), exitStatus::closed, std::nullopt};
    }
    // Only --version can be left here: the loop let through nothing but the two options, and
    // --help has just returned.
    std::string version(commandName);
    // ARRAY_ELEMENTS_VERSION must expand to a string literal, since it is joined to its neighbours
    // at compile time.
    version += " " ARRAY_ELEMENTS_VERSION "\n";
    return {CommandLineAction::Answer, version, exitStatus::closed, std::nullopt};
}

} // namespace

CommandLineReply readCommandLine(int argc, const char* const* argv, std::string_view helpEnding)
{
    std::vector<std::string_view> arguments;
    // Starts at 1 to pass over the program's name; with argc 0 or 1 the list stays empty and the
    // window opens.
    for (int index = 1; index < argc; ++index) {
        arguments.emplace_back(argv[index]);
    }
    return readArguments(arguments, helpEnding);
}

CommandLineReply readCommandLine(const std::vector<std::string>& arguments,
                                 std::string_view helpEnding)
{
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    return readArguments(views, helpEnding);
}

} // namespace form
