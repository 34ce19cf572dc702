#include "PrintArea.h"
#include "WindowDefaults.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <array>
#include <utility>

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

    // Prepared or not, the same items print in the same place and look the same; only the
    // prepared texts are kept ready.
    void preparedTextPrintsAsUnpreparedTextDoes()
    {
        const form::Font bold{true, 14};
        const std::array<exercise::PrintValue, 3> preview{
            std::int16_t{-7}, std::u16string_view(u"Сумма всех элементов ="), -1.5E+10F};
        const std::array<PrintItem, 4> items{
            {{std::u16string_view(u"Сумма всех элементов ="), Separator::StayOnLine},
             {std::int16_t{-7}, Separator::StayOnLine},
             {std::int16_t{12}, Separator::StayOnLine},
             {-1.5E+10F, Separator::EndLine}}};
        const auto printed = [&](bool prepared) {
            window::PrintArea area(QString::fromLatin1(window::defaults::family),
                                   window::defaults::points, exercise::Color{0x0000FF});
            if (prepared) {
                area.prepare(bold, preview, 1.0);
                [&] {
                    QVERIFY(area.isPrepared(bold, u" -7"));
                    QVERIFY(area.isPrepared(bold, u" -1.5E+10"));
                    QVERIFY(!area.isPrepared(bold, u" 12"));
                    QVERIFY(!area.isPrepared({false, 14}, u" -7"));
                }();
            }
            area.surface().setFontBold(bold.bold);
            area.surface().setFontSize(bold.points);
            area.surface().print(items);
            QImage image(600, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            area.paint(painter, image.rect());
            painter.end();
            return std::pair(area.surface().runs().back().bounds.right, image);
        };
        const auto [unpreparedEnd, unpreparedImage] = printed(false);
        const auto [preparedEnd, preparedImage] = printed(true);
        QCOMPARE(preparedEnd, unpreparedEnd);
        QCOMPARE(preparedImage, unpreparedImage);
    }

    // Painting an area draws what was printed there in its colour, and nothing outside the
    // region the new text is said to cover.
    void paintsKeptTextInItsColourWhereItWasPrinted()
    {
        window::PrintArea area(QString::fromLatin1(window::defaults::family), 14,
                               exercise::Color{0x0000FF});
        const std::array<PrintItem, 1> text{{{std::u16string_view(u"МММ"), Separator::EndLine}}};
        area.surface().print(text);
        const QRegion printed = area.takeNewTextRegion();
        QVERIFY(!printed.isEmpty());
        QVERIFY(printed.contains(QPoint(0, 0)));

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
                    QVERIFY(printed.contains(QPoint(x, y)));
                }
            }
        }
        QVERIFY(red > 20);
    }
};

QTEST_MAIN(PrintAreaTest)
#include "PrintAreaTest.moc"
