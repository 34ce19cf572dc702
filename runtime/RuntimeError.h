#pragma once

#include <exception>
#include <string>

namespace runtime {

// Every failure the program can meet while it runs. Each kind keeps its number for good: the
// number is what a user quotes when they report what they saw.
enum class ErrorKind {
    SubscriptOutOfRange,
    Overflow,
    FloatInvalidOperation,
    FloatDivisionByZero,
    FloatOverflow,
    FontCallFailed,
    ForeColorCallFailed,
};

[[nodiscard]] int errorNumber(ErrorKind kind);
// The Russian text of the error report, in UTF-8.
[[nodiscard]] const char* errorMessage(ErrorKind kind);

// The program's one error type. It is raised at the operation that fails and caught once, where
// the user's press enters the program, which reports it and ends the program. Nothing in between
// handles it, so a failing step stops the run exactly there.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(ErrorKind kind);

    [[nodiscard]] ErrorKind kind() const noexcept { return m_kind; }
    [[nodiscard]] int number() const noexcept { return errorNumber(m_kind); }
    // "Ошибка выполнения N: <message>", ready to be shown as it stands.
    [[nodiscard]] const char* what() const noexcept override { return m_report.c_str(); }

private:
    ErrorKind m_kind;
    std::string m_report;
};

} // namespace runtime
