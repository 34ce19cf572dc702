/*
 * Sorts the arguments into one reply by tests whose order decides which complaint the user sees.
 * An empty command line opens the window, and a leading --zoom goes to a reader of its own.
 * Otherwise the words are scanned for one that is unknown or misplaced, then counted, and only a
 * lone --help or --version gets an answer. Refusals carry the bad-argument status and point to
 * --help.
 */
#include <window/startup/CommandLine.h>

#include <form/ExitStatus.h>
#include <form/Zoom.h>

#include <cstdio>
#include <string_view>

namespace window {
namespace {

// The name the program is installed and started under, not argv[0]: the version line and the
// help name the command a user types.
constexpr std::string_view commandName = "array-elements";

std::string helpText()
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
            "  --zoom МАСШТАБ\n"
            "             открыть окно в этом масштабе, в процентах: ";
    // Comes from the same call as the refusals in readZoom, so the help and the error messages
    // list the same steps.
    text += form::zoom::stepList();
    text += "\n"
            "             (150 или 150%). Без --zoom окно открывается в масштабе, который\n"
            "             был последним; --zoom его не меняет, пока масштаб не изменён\n"
            "             клавишами. Масштаб, с которым окно не поместится на экране,\n"
            "             уменьшается до наибольшего, с которым поместится.\n"
            "\n"
            "Клавиши: Ctrl+Плюс и Ctrl+Минус (или Ctrl с колёсиком мыши) увеличивают и\n"
            "уменьшают окно, Ctrl+0 возвращает масштаб 100 %, Ctrl+Q закрывает окно.\n"
            "\n"
            "Коды завершения:\n"
            "  0   окно закрыто (или выведена справка либо версия)\n"
            "  1   программу не удалось запустить (например, нет дисплея)\n"
            "  2   ошибка во время работы\n"
            "  64  неверный аргумент командной строки\n"
            "\n"
            "Платформу Qt выбирает переменная окружения QT_QPA_PLATFORM (xcb или wayland).\n"
            "Подробнее: man ";
    text += commandName;
    text += "\n";
    return text;
}

// Shown inside «» on one line: a newline or other control byte in the argument would break the
// line or move the terminal's cursor, so it is written as \xHH instead.
std::string quotedArgument(std::string_view argument)
{
    std::string quoted = "«";
    for (const char character : argument) {
        // Where char is signed, the UTF-8 bytes of Cyrillic text are negative: 0xD0 would be -48,
        // pass the test for being below 0x20 and be escaped. As unsigned they stay 0x80 or more
        // and are copied unchanged.
        const auto byte = static_cast<unsigned char>(character);
        if (byte < 0x20 || byte == 0x7F) {
            // Holds a backslash, an x, two hex digits and the terminating null: a newline becomes
            // \x0A.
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

// The quoted argument follows `what` after one space, so `what` has to be worded to lead into it.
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
    return {CommandLineAction::refuse, line, form::exitStatus::badArgument, std::nullopt};
}

// --zoom and its step, the only arguments there: a zoom for this one start.
CommandLineReply readZoom(int argc, const char* const* argv)
{
    // The count includes the program's name and --zoom itself, so argv[2] is a step only from 3
    // up.
    if (argc < 3) {
        std::string line(commandName);
        line += ": после --zoom нужен масштаб в процентах: ";
        line += form::zoom::stepList();
        line += "; справка: ";
        line += commandName;
        line += " --help\n";
        return {CommandLineAction::refuse, line, form::exitStatus::badArgument, std::nullopt};
    }
    // Judged before the surplus check: in "--zoom abc extra" the refusal names abc, not extra.
    const std::optional<int> zoom = form::zoom::parsePercent(argv[2]);
    if (!zoom) {
        std::string what = "масштаб бывает ";
        what += form::zoom::stepList();
        what += " %, а не";
        return refusal(what, argv[2]);
    }
    if (argc > 3) {
        return refusal("лишний аргумент", argv[3]);
    }
    CommandLineReply reply;
    reply.zoom = zoom;
    return reply;
}

} // namespace

CommandLineReply readCommandLine(int argc, const char* const* argv)
{
    if (argc <= 1) {
        return {};
    }
    if (std::string_view(argv[1]) == "--zoom") {
        return readZoom(argc, argv);
    }
    // The whole line is scanned before the count is checked, so "--help --version x" is refused
    // for the unknown x, not for the surplus --version. A --zoom met here is never first, hence
    // surplus.
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--zoom") {
            return refusal("лишний аргумент", argument);
        }
        if (argument != "--help" && argument != "--version") {
            return refusal("неизвестный аргумент", argument);
        }
    }
    // Only --help and --version are left by now, so a second word is surplus even when it repeats
    // the first.
    if (argc > 2) {
        return refusal("лишний аргумент", argv[2]);
    }
    if (std::string_view(argv[1]) == "--help") {
        return {CommandLineAction::answer, helpText(), form::exitStatus::closed, std::nullopt};
    }
    std::string version(commandName);
    // The macro must expand to a string literal, since it is joined to its neighbours at compile
    // time.
    version += " " ARRAY_ELEMENTS_VERSION "\n";
    return {CommandLineAction::answer, version, form::exitStatus::closed, std::nullopt};
}

} // namespace window
