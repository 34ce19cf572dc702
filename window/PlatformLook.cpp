#include "PlatformLook.h"

namespace forms::look {
namespace {

QString& chosenFamily()
{
    static QString family = QString::fromLatin1(defaultFamily);
    return family;
}

} // namespace

QFont defaultFont()
{
    QFont font(chosenFamily(), defaultPoints);
    // Should the face be missing, fontconfig falls back to another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useFace(const QString& family)
{
    chosenFamily() = family;
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/forms/array-elements.png"));
}

} // namespace forms::look
