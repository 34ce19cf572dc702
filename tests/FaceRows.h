#pragma once

#include <QFontDatabase>
#include <QString>
#include <QTest>

// The faces the widget tests hold the window to, narrow and wide, with tabular digits and
// without; scripts/common.sh installs them all.
namespace testing_support {

// A "family" column, with a row for each of the faces.
inline void addFaceRows()
{
    QTest::addColumn<QString>("family");
    for (const char* family : {"Liberation Sans", "DejaVu Sans", "DejaVu Sans Condensed",
                               "Nimbus Sans", "Nimbus Sans Narrow"}) {
        QTest::newRow(family) << QString::fromLatin1(family);
    }
}

// Why a row cannot run here: empty when `family` is installed.
inline QString faceMissing(const QString& family)
{
    return QFontDatabase::hasFamily(family)
               ? QString()
               : family + QStringLiteral(" is not installed: see scripts/common.sh");
}

} // namespace testing_support
