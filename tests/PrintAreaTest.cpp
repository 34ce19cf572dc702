#include "FaceRows.h"
#include "exercise/ArrayExercise.h"
#include <window/widgets/PrintArea.h>
#include <window/widgets/WindowDefaults.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

using exercise::PrintItem;
using exercise::Separator;

namespace {

struct Printed {
    double end = 0; // where the last text printed ends
    QImage image;
};

// `items` printed bold 14 pt in `family`, after getting the program's recurring values ready or
// not, and painted on white.
Printed printedIn(const QString& family, std::span<const PrintItem> items, bool prepared,
                  QSize size)
{
    const form::Font bold{true, 14};
    window::PrintArea area(family, window::defaults::points, exercise::Color{0x0000FF});
    if (prepared) {
        area.prepare(bold, exercise::recurringValues(), 1.0);
    }
    area.surface().setFontBold(bold.bold);
    area.surface().setFontSize(bold.points);
    area.surface().print(items);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    area.paint(painter, image.rect());
    painter.end();
    return {area.surface().runs().back().bounds.right, image};
}

} // namespace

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
        // The face's line spacing, but never less than the text is tall (Qt 6.8 gives Liberation
        // Sans no leading, so its spacing is the text's height and would round below it).
        QCOMPARE(surface.printPosition().y,
                 std::max(qRound(metrics.lineSpacing()), qCeil(metrics.height())));
    }

    // Prepared or not, the same items print in the same place and look the same; only the
    // prepared texts are kept ready. Numbers made of the prepared numbers' characters are put
    // together glyph by glyph once prepared, and must come out as shaping sets them: signs,
    // exponents, and "11", which Liberation Sans kerns.
    void preparedTextPrintsAsUnpreparedTextDoes()
    {
        const form::Font bold{true, 14};
        const std::vector<exercise::PrintValue> preview = exercise::recurringValues();
        const std::array<PrintItem, 12> items{
            {{std::u16string_view(u"Сумма всех элементов ="), Separator::StayOnLine},
             {std::int16_t{-7}, Separator::StayOnLine},
             {std::int16_t{21}, Separator::StayOnLine},
             {std::int16_t{-105}, Separator::StayOnLine},
             {std::int16_t{211}, Separator::StayOnLine},
             {-1.5E+10F, Separator::EndLine},
             {1234567.0F, Separator::StayOnLine},
             {-8.9012345E-7F, Separator::StayOnLine},
             {std::int16_t{-32768}, Separator::StayOnLine},
             {3.2768E+19F, Separator::StayOnLine},
             {std::u16string_view(u"11 ="), Separator::StayOnLine},
             {std::int16_t{0}, Separator::EndLine}}};
        window::PrintArea area(QString::fromLatin1(window::defaults::family),
                               window::defaults::points, exercise::Color{0x0000FF});
        area.prepare(bold, preview, 1.0);
        QVERIFY(area.isPrepared(bold, u" -7"));
        QVERIFY(area.isPrepared(bold, u" -1.5E+10"));
        QVERIFY(!area.isPrepared(bold, u" 21"));
        QVERIFY(!area.isPrepared({false, 14}, u" -7"));
        QVERIFY(area.composes(bold, u" -8.901234E-07"));
        QVERIFY(area.composes(bold, u" 211"));
        QVERIFY(!area.composes(bold, u"11 ="));
        QVERIFY(!area.composes({false, 14}, u" 21"));

        const QString family = QString::fromLatin1(window::defaults::family);
        const Printed unprepared = printedIn(family, items, false, {600, 60});
        const Printed prepared = printedIn(family, items, true, {600, 60});
        QCOMPARE(prepared.end, unprepared.end);
        QCOMPARE(prepared.image, unprepared.image);
    }

    void numbersPutTogetherAsShapingSetsThem_data() { testing_support::addFaceRows(); }

    // Each face the program may choose lets numbers be put together, and every sum a press can
    // print and a spread of products come out as shaping sets them, kerned pairs and all.
    void numbersPutTogetherAsShapingSetsThem()
    {
        QFETCH(QString, family);
        QVERIFY2(testing_support::faceMissing(family).isEmpty(),
                 qPrintable(testing_support::faceMissing(family)));
        std::vector<PrintItem> items;
        const auto add = [&items](exercise::PrintValue value) {
            items.push_back(
                {value, items.size() % 12 == 11 ? Separator::EndLine : Separator::StayOnLine});
        };
        for (int sum = -105; sum <= 300; ++sum) {
            add(static_cast<std::int16_t>(sum));
        }
        float product = 1.0F;
        for (int factor = 0; factor < 240; ++factor) {
            product *= static_cast<float>(factor % 28 - 7 == 0 ? 3 : factor % 28 - 7);
            if (std::abs(product) > 1E+30F) {
                product = static_cast<float>(factor) / 7.0F;
            }
            add(product);
        }
        window::PrintArea area(family, window::defaults::points, window::defaults::textColor);
        area.prepare({true, 14}, exercise::recurringValues(), 1.0);
        QVERIFY(area.composes({true, 14}, u" -1.234567E+12"));
        const Printed unprepared = printedIn(family, items, false, {900, 1400});
        const Printed prepared = printedIn(family, items, true, {900, 1400});
        QCOMPARE(prepared.end, unprepared.end);
        QCOMPARE(prepared.image, unprepared.image);
    }

    // Drawing only the text just printed over the earlier picture, or repainting only the
    // region it covers, gives the picture a whole repaint gives, however close the new text
    // comes to the old: nothing earlier is drawn again, and nothing is missed.
    void newTextOverTheOldIsTheWholePicture_data()
    {
        QTest::addColumn<bool>("repaintRegion");
        QTest::newRow("new text drawn over the old") << false;
        QTest::newRow("its region repainted") << true;
    }

    void newTextOverTheOldIsTheWholePicture()
    {
        QFETCH(bool, repaintRegion);
        window::PrintArea area(QString::fromLatin1(window::defaults::family), 14,
                               exercise::Color{0x0000FF});
        const std::array<PrintItem, 2> first{{{std::u16string_view(u"МММ"), Separator::StayOnLine},
                                              {std::int16_t{-7}, Separator::StayOnLine}}};
        const std::array<PrintItem, 3> second{{{std::int16_t{11}, Separator::EndLine},
                                               {std::u16string_view(u"ЖЖ"), Separator::EndLine},
                                               {-1.5E+10F, Separator::StayOnLine}}};
        const auto blankPage = [] {
            QImage image(300, 100, QImage::Format_RGB32);
            image.fill(Qt::white);
            return image;
        };
        QImage added = blankPage();
        area.surface().print(first);
        (void)area.takeNewTextRegion();
        QPainter painter(&added);
        area.paint(painter, added.rect());
        area.surface().setForeColor(exercise::Color{0x00FF00});
        area.surface().print(second);
        const QRegion newText = area.takeNewTextRegion();
        QVERIFY(!newText.isEmpty());
        if (repaintRegion) {
            // As the print area's painting of a region does: paper, then the text that reaches it.
            painter.setClipRegion(newText);
            for (const QRect& part : newText) {
                painter.fillRect(part, Qt::white);
            }
            area.paint(painter, newText.boundingRect());
        } else {
            area.paintNewText(painter);
        }
        painter.end();

        QImage whole = blankPage();
        painter.begin(&whole);
        area.paint(painter, whole.rect());
        painter.end();
        QCOMPARE(added, whole);
        QVERIFY(added != blankPage());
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
