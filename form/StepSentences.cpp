/*
 * Turns a step of the exercise and the variables around it into Russian text for a pupil: the
 * algorithm line it belongs to, the sentence for what it did, and a spoken variant of that
 * sentence. The sentence is built for the eye first, and the spoken one is derived from it by
 * replacing the floor brackets. Numbers start as printedText() gives them and lose a leading
 * space; fractions are also rewritten from exponent form to a plain decimal. No state is kept
 * between calls.
 */
#include <form/StepSentences.h>

#include <exercise/ExerciseLook.h>
#include <form/PrintedText.h>

#include <array>
#include <cstdio>

namespace form::steps {
namespace {

using exercise::ExerciseStep;
using exercise::ExerciseVariables;

// The indices of algorithmLines(), named for the steps that carry them out.
enum Line : std::size_t {
    // The values index the array of strings below, so a line added or moved here must be added or
    // moved there too.
    ReseedLine,
    MakeArrayLine,
    SetLookLine,
    FirstLoopLine,
    DrawLine,
    EndFirstLine,
    SetTotalsLine,
    SecondLoopLine,
    AddToSumAllLine,
    EvenLine,
    MultiplyProductAllLine,
    OddLine,
    EndSecondLine,
    SetBlackLine,
    ResultsLine,
    ReleaseLine,
    lineCount,
};

// Sized by lineCount: a string too many does not compile, but one too few leaves an empty last
// line without an error.
constexpr std::array<std::u16string_view, lineCount> lines = {
    u"1. Запустить генератор случайных чисел заново, от часов.",
    u"2. Создать массив Elements из 15 нулей.",
    u"3. Шрифт — полужирный, 14 пт; цвет — красный.",
    u"4. Для i от 1 до 15:",
    u"      r — следующее случайное число, Elements(i) = ⌊r × 28⌋ − 7, напечатать Elements(i).",
    u"5. Закончить первую строку.",
    u"6. SumAll = 0, SumEven = 0, ProductAll = 1, ProductOdd = 1.",
    u"7. Для i от 1 до 15, v = Elements(i):",
    u"      SumAll = SumAll + v;",
    u"      если v чётное: цвет — синий, напечатать v, SumEven = SumEven + v;",
    u"      ProductAll = v × ProductAll;",
    u"      если v нечётное: цвет — пурпурный, напечатать v, ProductOdd = v × ProductOdd.",
    u"8. Закончить вторую строку.",
    u"9. Цвет — чёрный.",
    u"10. Напечатать четыре результата с подписями.",
    u"11. Освободить массив Elements.",
};

// Widens char by char, which is right for ASCII only; UTF-8 text would come out as separate bytes.
std::u16string ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Drops one leading space at most: " 7" becomes "7", while "-7" has none to lose and stays as it
// is.
std::u16string trimmed(std::u16string text)
{
    if (!text.empty() && text.front() == u' ') {
        text.erase(0, 1);
    }
    return text;
}

// A value added or multiplied in, in brackets when negative: «16 + (-7)».
template <typename Number>
std::u16string operand(Number value)
{
    // The sign is tested on the number, not on its text, so zero gets no brackets.
    std::u16string text = numberText(value);
    return value < 0 ? u"(" + text + u")" : text;
}

std::u16string elementNumber(const ExerciseVariables& run)
{
    // The cast picks the 16-bit overload of numberText(), so the index is written as a whole
    // number.
    return numberText(static_cast<std::int16_t>(run.i));
}

// Elements is read at i, so this is for steps inside the two loops, where i is a valid index.
std::int16_t current(const ExerciseVariables& run)
{
    return run.Elements.at(run.i);
}

std::u16string printedSentence(std::u16string_view label, std::u16string value)
{
    return u"Напечатано: «" + std::u16string(label) + u" " + value + u"».";
}

// Only the steps that add or multiply read `before`, for the left side of their sum or product;
// the others speak from `after` alone or from fixed words. Adding v = -7 to a SumAll of 16 gives
// «Сумма всех = 16 + (-7) = 9.».
std::u16string shownSentence(ExerciseStep step, const ExerciseVariables& before,
                             const ExerciseVariables& after)
{
    switch (step) {
    case ExerciseStep::Reseed:
        return u"Генератор случайных чисел запущен заново, от часов.";
    case ExerciseStep::MakeArray:
        return u"Создан массив Elements: 15 нулей.";
    case ExerciseStep::SetLook:
        return u"Шрифт — полужирный, 14 пт; цвет — красный.";
    case ExerciseStep::DrawElement:
        return u"Элемент " + elementNumber(after) + u" = ⌊" + decimalText(after.r) +
               u" × 28⌋ − 7 = " + numberText(current(after)) + u".";
    case ExerciseStep::EndFirstLine:
        return u"Первая строка закончена.";
    case ExerciseStep::SetTotals:
        return u"SumAll = 0, SumEven = 0, ProductAll = 1, ProductOdd = 1.";
    case ExerciseStep::AddToSumAll:
        return u"Сумма всех = " + numberText(before.SumAll) + u" + " + operand(current(after)) +
               u" = " + numberText(after.SumAll) + u".";
    case ExerciseStep::TestParity: {
        const std::int16_t v = current(after);
        // Halved as a float so that the remainder shows: 7 gives 3.5, where integer division would
        // give 3. The verdict itself comes from lastTestFoundEven, the procedure's own test, and
        // is not worked out again here.
        const std::u16string half = decimalText(static_cast<float>(v) / 2.0F);
        return after.lastTestFoundEven ? numberText(v) + u" — чётное: " + numberText(v) +
                                             u" / 2 = " + half + u", делится без остатка."
                                       : numberText(v) + u" — нечётное: " + numberText(v) +
                                             u" / 2 = " + half + u", не целое.";
    }
    case ExerciseStep::PrintEven:
        return numberText(current(after)) + u" напечатано синим.";
    case ExerciseStep::AddToSumEven:
        return numberText(current(after)) + u" — чётное: сумма чётных = " +
               numberText(before.SumEven) + u" + " + operand(current(after)) + u" = " +
               numberText(after.SumEven) + u".";
    case ExerciseStep::MultiplyProductAll:
        // v stands first and needs no brackets, the product so far stands second and may: v = 4 on
        // a product of -3 reads «4 × (-3) = -12».
        return u"Произведение всех = " + numberText(current(after)) + u" × " +
               operand(before.ProductAll) + u" = " + numberText(after.ProductAll) + u".";
    case ExerciseStep::PrintOdd:
        return numberText(current(after)) + u" напечатано пурпурным.";
    case ExerciseStep::MultiplyProductOdd:
        return u"Произведение нечётных = " + numberText(current(after)) + u" × " +
               operand(before.ProductOdd) + u" = " + numberText(after.ProductOdd) + u".";
    case ExerciseStep::EndSecondLine:
        return u"Вторая строка закончена.";
    case ExerciseStep::SetBlack:
        return u"Цвет — чёрный.";
    case ExerciseStep::PrintSumAll:
        return printedSentence(exercise::look::sumAllLabel, numberText(after.SumAll));
    case ExerciseStep::PrintSumEven:
        return printedSentence(exercise::look::sumEvenLabel, numberText(after.SumEven));
    case ExerciseStep::PrintProductAll:
        return printedSentence(exercise::look::productAllLabel, numberText(after.ProductAll));
    case ExerciseStep::PrintProductOdd:
        return printedSentence(exercise::look::productOddLabel, numberText(after.ProductOdd));
    case ExerciseStep::ReleaseArray:
        return u"Массив Elements освобождён: выполнение закончено.";
    }
    // Reached only by a value that is none of the enumerators above.
    return {};
}

// ⌊x × 28⌋ read aloud: «целая часть от x × 28».
std::u16string spokenForm(std::u16string shown)
{
    // Replaces the first pair of brackets, which is enough since only the DrawElement sentence has
    // one: «⌊r × 28⌋ − 7» turns into «целая часть от r × 28, − 7». The comma makes the closing
    // bracket audible, so that the 7 is not heard as part of the product.
    if (const std::size_t open = shown.find(u'⌊'); open != std::u16string::npos) {
        shown.replace(open, 1, u"целая часть от ");
        if (const std::size_t close = shown.find(u'⌋'); close != std::u16string::npos) {
            shown.replace(close, 1, u",");
        }
    }
    return shown;
}

} // namespace

std::span<const std::u16string_view> algorithmLines()
{
    return lines;
}

std::size_t algorithmLineOf(ExerciseStep step)
{
    // Several steps can share a line: the parity test belongs to the even line even when v turns
    // out odd, and the four results share one. No step maps to the two loop headings, since
    // nothing is reported for them.
    switch (step) {
    case ExerciseStep::Reseed:
        return ReseedLine;
    case ExerciseStep::MakeArray:
        return MakeArrayLine;
    case ExerciseStep::SetLook:
        return SetLookLine;
    case ExerciseStep::DrawElement:
        return DrawLine;
    case ExerciseStep::EndFirstLine:
        return EndFirstLine;
    case ExerciseStep::SetTotals:
        return SetTotalsLine;
    case ExerciseStep::AddToSumAll:
        return AddToSumAllLine;
    case ExerciseStep::TestParity:
    case ExerciseStep::PrintEven:
    case ExerciseStep::AddToSumEven:
        return EvenLine;
    case ExerciseStep::MultiplyProductAll:
        return MultiplyProductAllLine;
    case ExerciseStep::PrintOdd:
    case ExerciseStep::MultiplyProductOdd:
        return OddLine;
    case ExerciseStep::EndSecondLine:
        return EndSecondLine;
    case ExerciseStep::SetBlack:
        return SetBlackLine;
    case ExerciseStep::PrintSumAll:
    case ExerciseStep::PrintSumEven:
    case ExerciseStep::PrintProductAll:
    case ExerciseStep::PrintProductOdd:
        return ResultsLine;
    case ExerciseStep::ReleaseArray:
        return ReleaseLine;
    }
    return ReseedLine;
}

Sentence sentenceOf(ExerciseStep step, const ExerciseVariables& before,
                    const ExerciseVariables& after)
{
    std::u16string shown = shownSentence(step, before, after);
    // Derived from a copy of `shown`, before that is moved into the result.
    std::u16string spoken = spokenForm(shown);
    return {std::move(shown), std::move(spoken)};
}

std::u16string numberText(std::int16_t value)
{
    return trimmed(printedText(value));
}

std::u16string numberText(float value)
{
    return trimmed(printedText(value));
}

// Moves the decimal point in the printed text instead of formatting the value anew, so the digits
// stay exactly those of the printed form. "6.130642E-01" yields the digits 6130642 and the
// exponent -1, and from them "0.6130642".
std::u16string decimalText(float value)
{
    std::u16string text = numberText(value);
    const std::size_t exponentAt = text.find(u'E');
    // No exponent means the text is a plain decimal already; past this point the text is not
    // empty, so front() below is valid.
    if (exponentAt == std::u16string::npos) {
        return text;
    }
    const std::u16string_view sign = text.front() == u'-' ? u"-" : u"";
    std::u16string digits;
    // Collects the digits without sign and point; the point's old place is implied, since exponent
    // form has one digit before it.
    for (std::size_t at = sign.size(); at < exponentAt; ++at) {
        if (text[at] != u'.') {
            digits.push_back(text[at]);
        }
    }
    int exponent = 0;
    const bool negativeExponent = text[exponentAt + 1] == u'-';
    // Starts two past the E, because a sign always stands between it and the digits in the printed
    // form: "E+12" reads as 12.
    for (std::size_t at = exponentAt + 2; at < text.size(); ++at) {
        exponent = exponent * 10 + (text[at] - u'0');
    }
    exponent = negativeExponent ? -exponent : exponent;
    // Outside this range the plain form would need long rows of zeros, so the exponent form stays.
    if (exponent < -5 || exponent > 6) {
        return text;
    }
    // Digits before the decimal point.
    const int whole = exponent + 1;
    std::u16string plain(sign);
    // The number is below 1: "1.5E-03" has whole = -2, so two zeros go between the point and 15,
    // giving "0.0015".
    if (whole <= 0) {
        plain += u"0." + std::u16string(static_cast<std::size_t>(-whole), u'0') + digits;
    } else if (static_cast<std::size_t>(whole) >= digits.size()) {
        // The point falls at or after the last digit, so zeros fill the gap and no point is
        // written: "1.5E+03" has whole = 4 and becomes "1500".
        plain += digits + std::u16string(static_cast<std::size_t>(whole) - digits.size(), u'0');
    } else {
        // The point falls among the digits: "1.234E+01" has whole = 2 and becomes "12.34".
        const auto point = static_cast<std::size_t>(whole);
        plain += digits.substr(0, point) + u"." + digits.substr(point);
    }
    return plain;
}

std::u16string colorName(exercise::Color color)
{
    if (color == exercise::look::red) {
        return u"красный";
    }
    if (color == exercise::look::blue) {
        return u"синий";
    }
    if (color == exercise::look::magenta) {
        return u"пурпурный";
    }
    if (color == exercise::look::black) {
        return u"чёрный";
    }
    // Room for the #, six hex digits and the terminating null, exactly.
    std::array<char, 8> hex{};
    std::snprintf(hex.data(), hex.size(), "#%02X%02X%02X", color.red(), color.green(),
                  color.blue());
    return ascii(hex.data());
}

} // namespace form::steps
