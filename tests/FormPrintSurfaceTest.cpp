/*
 * Prints on a surface without a window and checks the print position, the number of runs kept and
 * the error for a bad font size. Expected positions come from QFontMetricsF on an equal font, not
 * from fixed pixel numbers.
 */
#include "FormPrintSurface.h"
#include "PlatformLook.h"
#include "runtime/RuntimeError.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

#include <array>

using exercise::PrintItem;
using exercise::Separator;

class FormPrintSurfaceTest : public QObject {
    Q_OBJECT

private slots:
    void itemsFollowEachOtherAndLinesStepByTheFontsLineHeight()
    {
        forms::FormPrintSurface surface(forms::look::defaultFont(), Qt::black, 1000);
        surface.setFontBold(true);
        surface.setFontSize(14);
        QFont bold = forms::look::defaultFont();
        bold.setBold(true);
        bold.setPointSize(14);
        const QFontMetricsF metrics(bold);

        const std::array<PrintItem, 2> items{{{std::int16_t{5}, Separator::StayOnLine},
                                              {std::u16string_view(u"="), Separator::StayOnLine}}};
        surface.print(items);
        // A number that is not negative prints with a space in its sign's place, so 5 is measured
        // as " 5".
        QCOMPARE(surface.printPosition().x, metrics.horizontalAdvance(QStringLiteral(" 5")) +
                                                metrics.horizontalAdvance(QStringLiteral("=")));
        QCOMPARE(surface.printPosition().y, 0);

        // An item without a value, there only to end the line.
        const std::array<PrintItem, 1> lineEnd{{{std::monostate{}, Separator::EndLine}}};
        surface.print(lineEnd);
        QCOMPARE(surface.printPosition().x, 0.0);
        QCOMPARE(surface.printPosition().y, qRound(metrics.lineSpacing()));
    }

    // Below the deepest point the window can show nothing is kept, but the position keeps
    // counting exactly, so memory stays flat however long the program runs.
    void keepsNothingBelowTheDeepestVisiblePoint()
    {
        forms::FormPrintSurface surface(forms::look::defaultFont(), Qt::black, 1000);
        const std::array<PrintItem, 1> line{{{std::int16_t{7}, Separator::EndLine}}};
        surface.print(line);
        const std::int64_t lineHeight = surface.printPosition().y;
        // Rounded up to count a line that starts above the limit and ends below it: at a height of
        // 15, 1014 / 15 gives 67, the last starting at 990.
        const auto linesAboveTheLimit =
            static_cast<std::size_t>((1000 + lineHeight - 1) / lineHeight);

        // Starts at 1 because one line is already printed, which makes 50,000 in all.
        for (int i = 1; i < 50'000; ++i) {
            surface.print(line);
        }
        QCOMPARE(surface.keptRunCount(), linesAboveTheLimit);
        QCOMPARE(surface.printPosition().y, 50'000 * lineHeight);
    }

    void aSizeThatIsNoSizeFailsTheFontCall()
    {
        forms::FormPrintSurface surface(forms::look::defaultFont(), Qt::black, 1000);
        try {
            surface.setFontSize(0);
            QFAIL("no error raised");
        } catch (const runtime::RuntimeError& error) {
            QCOMPARE(error.kind(), runtime::ErrorKind::FontCallFailed);
        }
    }

    void theDefaultFaceIsInstalled()
    {
        // QFontInfo reports the face really used; QFont::family() would repeat the requested name
        // even when another stands in.
        QCOMPARE(QFontInfo(forms::look::defaultFont()).family(), QStringLiteral("Liberation Sans"));
    }
};

// Creates the application object first, which Qt needs before fonts can be measured.
QTEST_MAIN(FormPrintSurfaceTest)
#include "FormPrintSurfaceTest.moc"
