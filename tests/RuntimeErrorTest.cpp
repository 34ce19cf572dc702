#include <runtime/RuntimeError.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using runtime::ErrorKind;

TEST(RuntimeError, reportsItsNumberAndItsRussianMessageInOneLine)
{
    EXPECT_STREQ(runtime::RuntimeError(ErrorKind::Overflow).what(),
                 "Ошибка выполнения 2: Переполнение");
}

// A user quotes the number of the error they saw, so the numbers below are fixed for good: a
// new kind takes a new number, none is reused, and reordering the kinds changes none of them.
TEST(RuntimeError, everyKindKeepsItsNumberAndAMessageOfItsOwn)
{
    struct Numbered {
        ErrorKind kind;
        int number;
    };
    const Numbered kinds[] = {
        {ErrorKind::SubscriptOutOfRange, 1},   {ErrorKind::Overflow, 2},
        {ErrorKind::FloatInvalidOperation, 3}, {ErrorKind::FloatDivisionByZero, 4},
        {ErrorKind::FloatOverflow, 5},         {ErrorKind::FontCallFailed, 6},
        {ErrorKind::ForeColorCallFailed, 7},
    };
    std::set<std::string> messages;
    for (const auto& [kind, number] : kinds) {
        SCOPED_TRACE(number);
        const runtime::RuntimeError error(kind);
        const std::string message = runtime::errorMessage(kind);
        EXPECT_EQ(error.number(), number);
        EXPECT_EQ(error.what(), "Ошибка выполнения " + std::to_string(number) + ": " + message);
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(messages.insert(message).second) << "shared message: " << message;
    }
}

} // namespace
