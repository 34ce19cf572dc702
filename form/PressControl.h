#pragma once

#include <form/ClickHandlers.h>
#include <form/PressSpeech.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace runtime {
class RuntimeError;
}

namespace form {

class PrintedText;

// How a run-time error that ended a press is shown: the report as it stands, in UTF-8
// («Ошибка выполнения 6: …»), its number for whoever reads it aloud or quotes it, and the
// status the program then ends with.
struct RunTimeErrorReport {
    std::string message;
    int number = 0;
    int exitStatus = 0;
};

// The report of a run-time error met anywhere, in a press or while the window is drawn.
[[nodiscard]] RunTimeErrorReport reportOf(const runtime::RuntimeError& error);

// What comes after the report, on a desktop layer and in the page.
inline constexpr std::u16string_view programClosesNote = u"Программа будет закрыта.";
inline constexpr std::string_view pageStoppedNote =
    "Программа остановлена: чтобы начать заново, обновите страницу.";

struct PressOutcome {
    // What the press printed, in words (see PressSpeech); empty when it printed nothing. Said
    // after the new text is drawn, before any report.
    std::u16string speech;
    // Set when a run-time error stopped the press: what was printed up to it stays, is drawn
    // and said, and then the report is shown and the program ends with its status.
    std::optional<RunTimeErrorReport> error;
};

// A button press, the same on every layer: runs the procedure the button's click is bound to,
// to the end, on the window's print surface, and says what the layer is to say and show. It
// hears everything printed on the surface for as long as it lives, so it lives as long as the
// window; it draws nothing. Only the program's run-time error is caught here, the one error a
// press may end in; any other exception goes on to the layer's entry, which ends the program.
class PressControl {
public:
    explicit PressControl(PrintedText& surface);
    ~PressControl();
    PressControl(const PressControl&) = delete;
    PressControl& operator=(const PressControl&) = delete;

    [[nodiscard]] PressOutcome press(const ClickHandler& handler);
    // Anything else printed on the surface as a press prints, heard and caught the same way.
    [[nodiscard]] PressOutcome run(const std::function<void(exercise::PrintSurface&)>& printing);

    [[nodiscard]] const PrintedText& surface() const { return m_surface; }

private:
    PrintedText& m_surface;
    PressSpeech m_speech;
};

} // namespace form
