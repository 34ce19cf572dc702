#include <window/startup/FaceChoice.h>

#include <exercise/ExerciseLook.h>
#include <exercise/PrintedRange.h>
#include <runtime/NumberText.h>
#include <window/widgets/WindowDefaults.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace window {
namespace {

// In the order preferred: the program's own face, faces with its metrics, faces of the same
// design, then condensed and narrow faces. Which of them fits is measured, not assumed.
constexpr std::array candidateFamilies = {
    defaults::family,        // fonts-liberation2
    "Arimo",                 // fonts-croscore, metric-compatible with Liberation Sans
    "Arial",                 // the proprietary face Liberation Sans stands in for
    "Nimbus Sans",           // fonts-urw-base35
    "FreeSans",              // fonts-freefont-ttf
    "DejaVu Sans Condensed", // fonts-dejavu-extra
    "PT Sans",               // fonts-paratype
    "Liberation Sans Narrow",
    "Nimbus Sans Narrow",
};

constexpr std::array labels = {exercise::look::sumAllLabel, exercise::look::sumEvenLabel,
                               exercise::look::productAllLabel, exercise::look::productOddLabel};

QString fromUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

int decimalDigits(int magnitude)
{
    int digits = 1;
    for (; magnitude >= 10; magnitude /= 10) {
        ++digits;
    }
    return digits;
}

// Every letter the window shows in this face: its own text, the labels, the numbers' signs and
// digits. A missing one would be drawn in some other face, or as a box.
QString lettersToShow(const QString& shownText)
{
    QString letters = shownText + QStringLiteral("0123456789 -+.E");
    for (const std::u16string_view label : labels) {
        letters += fromUtf16(label);
    }
    return letters;
}

// Asks the face itself, not the fallback faces Qt would draw a missing letter in.
bool hasEveryLetter(const QFontMetricsF& face, const QString& letters)
{
    return std::all_of(letters.cbegin(), letters.cend(),
                       [&face](QChar letter) { return letter.isSpace() || face.inFont(letter); });
}

// The family of the face Qt actually loads for `font`, without the foundry that Qt adds when two
// foundries make the family ("Nimbus Sans [urw]"). Empty when no face is installed at all and Qt
// draws boxes.
QString loadedFamily(const QFont& font)
{
    const QString family = QFontInfo(font).family();
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    return foundry < 0 ? family : family.left(foundry);
}

FaceCheck check(const QString& family, qreal clientWidth, const QString& letters)
{
    FaceCheck result{family};
    if (!QFontDatabase::hasFamily(family)) {
        return result;
    }
    const QFont font = printFontOf(family);
    if (loadedFamily(font) != family) {
        result.verdict = FaceCheck::Verdict::ResolvedToAnother;
        return result;
    }
    if (!hasEveryLetter(QFontMetricsF(font), letters)) {
        result.verdict = FaceCheck::Verdict::MissingLetters;
        return result;
    }
    result.widestLine = widestLineWidth(font);
    result.verdict =
        result.widestLine <= clientWidth ? FaceCheck::Verdict::Fits : FaceCheck::Verdict::TooWide;
    return result;
}

// What fontconfig draws in when asked for a sans-serif face it does not have.
QString fontconfigSansSerif()
{
    QFont font(QStringLiteral("sans-serif"));
    font.setStyleHint(QFont::SansSerif);
    return loadedFamily(font);
}

bool installed(const FaceCheck& check)
{
    switch (check.verdict) {
    case FaceCheck::Verdict::NotInstalled:
    case FaceCheck::Verdict::ResolvedToAnother:
        return false;
    case FaceCheck::Verdict::Fits:
    case FaceCheck::Verdict::MissingLetters:
    case FaceCheck::Verdict::TooWide:
        return true;
    }
    return false;
}

// Pixels, abbreviated as Russian interfaces do: "553 пикс.", whatever the number.
QString pixels(qreal width)
{
    return QStringLiteral("%1 пикс.").arg(std::ceil(width), 0, 'f', 0);
}

// Why a face was passed over, for the user.
QString reason(const FaceCheck& check, qreal clientWidth)
{
    switch (check.verdict) {
    case FaceCheck::Verdict::NotInstalled:
    case FaceCheck::Verdict::ResolvedToAnother:
        return QStringLiteral("не установлен");
    case FaceCheck::Verdict::MissingLetters:
        return QStringLiteral("нет кириллицы");
    case FaceCheck::Verdict::TooWide:
        return QStringLiteral("самая широкая строка %1 из %2")
            .arg(pixels(check.widestLine), pixels(clientWidth));
    case FaceCheck::Verdict::Fits:
        break;
    }
    return {};
}

const char* const defaultFacePackage = "fonts-liberation2";

} // namespace

QFont printFontOf(const QString& family)
{
    QFont font = defaults::font();
    font.setFamily(family);
    font.setBold(true);
    font.setPointSize(exercise::look::fontPoints);
    return font;
}

qreal widestLineWidth(const QFont& printFont)
{
    using namespace exercise::printedRange;
    const QFontMetricsF metrics(printFont);

    // Lines 1 and 2: every element is one of few texts, so each is measured.
    qreal widestElement = 0;
    for (int value = lowestElement; value <= highestElement; ++value) {
        const auto text = runtime::integerText(static_cast<std::int16_t>(value));
        widestElement =
            std::max(widestElement, metrics.horizontalAdvance(QString::fromStdString(text)));
    }
    qreal widest = elementCount * widestElement;

    // The sums and products take too many values to measure each: their widest forms are
    // measured instead. integerText gives a space, a minus and the digits; singleText at most a
    // space, a minus, seven significant digits with a point, and a two-digit exponent, whatever
    // the float. Each digit is the face's widest, so no value's text is wider as long as digits
    // do not kern, which they do not in faces made for tables of figures, as these are.
    QChar widestDigit = QLatin1Char('0');
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) >
            metrics.horizontalAdvance(widestDigit)) {
            widestDigit = QLatin1Char(digit);
        }
    }
    const auto digits = [widestDigit](int count) { return QString(count, widestDigit); };
    const QString minus = QStringLiteral(" -");
    const int sumDigits = decimalDigits(std::max(std::abs(lowestSum), std::abs(highestSum)));
    const qreal widestSum = metrics.horizontalAdvance(minus + digits(sumDigits));
    const qreal widestProduct =
        std::max(metrics.horizontalAdvance(minus + digits(7)),
                 metrics.horizontalAdvance(minus + digits(1) + QLatin1Char('.') + digits(6) +
                                           QStringLiteral("E+") + digits(2)));

    const std::array valueWidths = {widestSum, widestSum, widestProduct, widestProduct};
    for (std::size_t line = 0; line < labels.size(); ++line) {
        // The print surface places the value just past the label: the widths add up.
        widest = std::max(widest,
                          metrics.horizontalAdvance(fromUtf16(labels[line])) + valueWidths[line]);
    }
    return widest;
}

FaceChoice chooseFace(qreal clientWidth, const QString& shownText)
{
    const QString letters = lettersToShow(shownText);
    FaceChoice choice;
    const auto tryFamily = [&](const QString& family) {
        choice.checked.push_back(check(family, clientWidth, letters));
        if (choice.checked.back().verdict == FaceCheck::Verdict::Fits) {
            choice.family = family;
        }
        return choice.family.has_value();
    };
    for (const char* family : candidateFamilies) {
        if (tryFamily(QString::fromLatin1(family))) {
            return choice;
        }
    }
    const QString fallback = fontconfigSansSerif();
    const bool tried =
        std::any_of(choice.checked.cbegin(), choice.checked.cend(),
                    [&](const FaceCheck& check) { return check.family == fallback; });
    if (!fallback.isEmpty() && !tried) {
        tryFamily(fallback);
    }
    return choice;
}

QString faceWarning(const FaceChoice& choice, qreal clientWidth)
{
    if (!choice.family || *choice.family == QLatin1String(defaults::family)) {
        return {};
    }
    const FaceCheck& own = choice.checked.front();
    const QString why = installed(own)
                            ? QStringLiteral("не подходит (%1)").arg(reason(own, clientWidth))
                            : QStringLiteral("не установлен (пакет %1)").arg(defaultFacePackage);
    return QStringLiteral("шрифт %1 %2, текст печатается шрифтом %3")
        .arg(own.family, why, *choice.family);
}

QString noFaceMessage(const FaceChoice& choice, qreal clientWidth)
{
    QStringList passedOver;
    for (const FaceCheck& check : choice.checked) {
        if (installed(check)) {
            passedOver << QStringLiteral("%1: %2").arg(check.family, reason(check, clientWidth));
        }
    }
    QString message = QStringLiteral("нет шрифта, которым можно показать текст программы: нужен "
                                     "шрифт с кириллицей, в котором строка жирным %1 пт "
                                     "уместится в %2")
                          .arg(exercise::look::fontPoints)
                          .arg(pixels(clientWidth));
    if (!passedOver.isEmpty()) {
        message += QStringLiteral(" (") + passedOver.join(QStringLiteral("; ")) + QLatin1Char(')');
    }
    return message + QStringLiteral("; установите пакет %1").arg(defaultFacePackage);
}

} // namespace window
