#pragma once

#include <exercise/Color.h>

#include <QColor>
#include <QString>

#include <string_view>

// The form's plain values as Qt takes them.
namespace window {

[[nodiscard]] inline QColor toQColor(exercise::Color color)
{
    return {color.red(), color.green(), color.blue()};
}

[[nodiscard]] inline QString toQString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace window
