#include "WindowDefaults.h"

namespace window::defaults {

QFont font()
{
    QFont font(QString::fromLatin1(family), points);
    // Should the face be missing, fontconfig falls back to another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/window/array-elements.png"));
}

} // namespace window::defaults
