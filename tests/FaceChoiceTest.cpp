#include "FaceRows.h"
#include "exercise/ArrayExercise.h"
#include "form/ExitStatus.h"
#include "form/StoredDescription.h"
#include "runtime/RandomSource.h"
#include <window/startup/FaceChoice.h>
#include <window/startup/StartUp.h>
#include <window/widgets/FormWindow.h>
#include <window/widgets/PrintArea.h>
#include <window/widgets/WindowDefaults.h>

#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QtMath>

#include <random>
#include <vector>

namespace {

// First the given elements, then pseudo-random ones from a fixed seed, as many as asked.
class ElementSource final : public runtime::RandomSource {
public:
    explicit ElementSource(std::vector<int> elements)
        : m_elements(std::move(elements))
    {
    }

    void reseed() override {}
    [[nodiscard]] float next() override
    {
        if (m_next < m_elements.size()) {
            // The middle of the element's stretch of [0, 1).
            return (static_cast<float>(m_elements[m_next++] + 7) + 0.5F) / 28.0F;
        }
        return std::uniform_real_distribution<float>(0.0F, 1.0F)(m_generator);
    }

private:
    std::vector<int> m_elements;
    std::size_t m_next = 0;
    std::mt19937 m_generator{20240601};
};

} // namespace

class FaceChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void noPressPrintsWiderThanTheFaceCheckMeasured_data() { testing_support::addFaceRows(); }

    // Every line a press prints, measured as the print surface lays it out, is no wider than
    // what the face check takes for the widest line: the largest products, with seven
    // significant digits, negative or not, the sums at both ends, and many presses at random.
    void noPressPrintsWiderThanTheFaceCheckMeasured()
    {
        QFETCH(QString, family);
        QVERIFY2(testing_support::faceMissing(family).isEmpty(),
                 qPrintable(testing_support::faceMissing(family)));
        const qreal measured = window::widestLineWidth(window::printFontOf(family));

        const std::vector<std::vector<int>> extremes = {
            std::vector<int>(15, 20),
            std::vector<int>(15, -7),
            std::vector<int>(15, 19),
            {-7, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 19},
            {-7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -7, -6},
            {13, 17, 19, 11, -7, 13, 17, 19, 11, -7, 13, 17, 19, 11, -7},
        };
        ElementSource random({});
        qreal widestPrinted = 0;
        for (std::size_t press = 0; press < 600; ++press) {
            ElementSource extreme(press < extremes.size() ? extremes[press] : std::vector<int>{});
            window::PrintArea area(family, window::defaults::points, window::defaults::textColor);
            exercise::RunArrayExercise(area.surface(), press < extremes.size() ? extreme : random);
            for (const form::PrintedText::Run& run : area.surface().runs()) {
                widestPrinted = std::max(widestPrinted, qreal(run.bounds.right));
            }
        }
        QVERIFY2(
            widestPrinted <= measured + 0.01,
            qPrintable(
                QStringLiteral("printed %1 px, measured %2 px").arg(widestPrinted).arg(measured)));
    }

    // The window and what it prints are in the face start-up chose, not in the one fontconfig
    // puts in place of a missing Liberation Sans. Run once with the machine's fonts and once
    // with only DejaVu's, where the face chosen is DejaVu Sans Condensed.
    void theWindowOpensInTheFaceChosen()
    {
        const QString expected =
            qEnvironmentVariable("EXPECTED_FACE", QStringLiteral("Liberation Sans"));
        QString used;
        QString printedIn;
        QTimer::singleShot(0, [&used, &printedIn] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* form = qobject_cast<window::FormWindow*>(window)) {
                    used = QFontInfo(form->font()).family();
                    printedIn = form->printArea().face();
                    form->close();
                }
            }
        });
        const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {}}};
        const int status = window::runProgramIn(*qApp, form::storedDescription(), handlers);
        QCOMPARE(status, form::exitStatus::closed);
        QCOMPARE(used, expected);
        QCOMPARE(printedIn, expected);
    }
};

QTEST_MAIN(FaceChoiceTest)
#include "FaceChoiceTest.moc"
