/*
 * Maps an error kind to its number and Russian message through one switch, which both lookups and
 * the exception's report go through, so they cannot disagree.
 */
#include <runtime/RuntimeError.h>

namespace runtime {
namespace {

struct ErrorEntry {
    int number;
    // Points at a string literal, so it outlives the temporary entry it is read from.
    const char* message;
};

// The one place that pairs each kind with its number and its text.
ErrorEntry entryOf(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::SubscriptOutOfRange:
        return {1, "Индекс за пределами массива"};
    case ErrorKind::Overflow:
        return {2, "Переполнение"};
    case ErrorKind::FloatInvalidOperation:
        return {3, "Недопустимая операция с плавающей точкой"};
    case ErrorKind::FloatDivisionByZero:
        return {4, "Деление на ноль с плавающей точкой"};
    case ErrorKind::FloatOverflow:
        return {5, "Переполнение с плавающей точкой"};
    case ErrorKind::FontCallFailed:
        return {6, "Не удалось изменить шрифт окна"};
    case ErrorKind::ForeColorCallFailed:
        return {7, "Не удалось изменить цвет текста"};
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return {0, "Неизвестная ошибка"};
}

} // namespace

int errorNumber(ErrorKind kind)
{
    return entryOf(kind).number;
}

const char* errorMessage(ErrorKind kind)
{
    return entryOf(kind).message;
}

// The text is built here so that what() allocates nothing; Overflow gives "Ошибка выполнения 2:
// Переполнение".
RuntimeError::RuntimeError(ErrorKind kind)
    : m_kind(kind)
    , m_report("Ошибка выполнения " + std::to_string(errorNumber(kind)) + ": " + errorMessage(kind))
{
}

} // namespace runtime
