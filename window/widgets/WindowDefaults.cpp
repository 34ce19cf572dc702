#include <window/widgets/WindowDefaults.h>

namespace window::defaults {
namespace {

QString& chosenFamily()
{
    static QString chosen = QString::fromLatin1(family);
    return chosen;
}

} // namespace

QString face()
{
    return chosenFamily();
}

QFont font()
{
    QFont font(chosenFamily(), points);
    // Should the face be missing, fontconfig falls back to another sans-serif face.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

void useFace(const QString& chosen)
{
    chosenFamily() = chosen;
}

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/window/array-elements.png"));
}

} // namespace window::defaults
