#include "PrintArea.h"
#include "WindowDefaults.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <array>

using exercise::PrintItem;
using exercise::Separator;

// The form places text by the window layer's metrics; these must be the face's own, or text
// overlaps or leaves gaps on screen.
class PrintAreaTest : public QObject {
    Q_OBJECT

private slots:
    void placesTextByTheFacesOwnMetrics()
    {
        window::PrintArea area(QString::fromLatin1(window::defaults::family),
                               window::defaults::points, window::defaults::textColor);
        form::PrintedText& surface = area.surface();
        surface.setFontBold(true);
        surface.setFontSize(14);
        QFont bold(QString::fromLatin1(window::defaults::family), 14, QFont::Bold);
        const QFontMetricsF metrics(bold);

        const std::array<PrintItem, 2> items{{{std::int16_t{5}, Separator::StayOnLine},
                                              {std::u16string_view(u"="), Separator::StayOnLine}}};
        surface.print(items);
        QCOMPARE(surface.printPosition().x, metrics.horizontalAdvance(QStringLiteral(" 5")) +
                                                metrics.horizontalAdvance(QStringLiteral("=")));
        const std::array<PrintItem, 1> lineEnd{{{std::monostate{}, Separator::EndLine}}};
        surface.print(lineEnd);
        QCOMPARE(surface.printPosition().y, qRound(metrics.lineSpacing()));
    }

    // Painting an area draws what was printed there in its colour, and nothing elsewhere.
    void paintsKeptTextInItsColourWhereItWasPrinted()
    {
        window::PrintArea area(QString::fromLatin1(window::defaults::family), 14,
                               exercise::Color{0x0000FF});
        const std::array<PrintItem, 1> text{
            {{std::u16string_view(u"МММ"), Separator::EndLine}}};
        area.surface().print(text);
        const QRect printed = area.takeNewTextArea();
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printed.topLeft(), QPoint(0, 0));

        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        area.paint(painter, image.rect());
        painter.end();
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                    ++red;
                    QVERIFY(printed.adjusted(-2, 0, 2, 0).contains(x, y));
                }
            }
        }
        QVERIFY(red > 20);
    }
};

QTEST_MAIN(PrintAreaTest)
#include "PrintAreaTest.moc"
