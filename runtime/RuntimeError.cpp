#include "RuntimeError.h"

namespace runtime {

int errorNumber(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::SubscriptOutOfRange:
        return 1;
    case ErrorKind::Overflow:
        return 2;
    case ErrorKind::FloatInvalidOperation:
        return 3;
    case ErrorKind::FloatDivisionByZero:
        return 4;
    case ErrorKind::FloatOverflow:
        return 5;
    case ErrorKind::FontCallFailed:
        return 6;
    case ErrorKind::ForeColorCallFailed:
        return 7;
    }
    return 0;
}

const char* errorMessage(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::SubscriptOutOfRange:
        return "Индекс за пределами массива";
    case ErrorKind::Overflow:
        return "Переполнение";
    case ErrorKind::FloatInvalidOperation:
        return "Недопустимая операция с плавающей точкой";
    case ErrorKind::FloatDivisionByZero:
        return "Деление на ноль с плавающей точкой";
    case ErrorKind::FloatOverflow:
        return "Переполнение с плавающей точкой";
    case ErrorKind::FontCallFailed:
        return "Не удалось изменить шрифт окна";
    case ErrorKind::ForeColorCallFailed:
        return "Не удалось изменить цвет текста";
    }
    return "Неизвестная ошибка";
}

RuntimeError::RuntimeError(ErrorKind kind)
    : m_kind(kind)
    , m_report("Ошибка выполнения " + std::to_string(errorNumber(kind)) + ": " + errorMessage(kind))
{
}

} // namespace runtime
