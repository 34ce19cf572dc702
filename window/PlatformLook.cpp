#include "PlatformLook.h"

namespace forms::look {

QFont defaultFont()
{
    QFont font(QString::fromLatin1(defaultFamily), defaultPoints);
    // Should the face be missing, fontconfig falls back to another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/forms/array-elements.png"));
}

} // namespace forms::look
