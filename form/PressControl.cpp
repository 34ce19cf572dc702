/*
 * Runs printing code on the surface and returns what was printed as speech, with a report if a
 * run-time error stopped it. The speech listener stays attached from construction to destruction,
 * so the surface must outlive this object.
 */
#include <form/PressControl.h>

#include <form/ExitStatus.h>
#include <form/PrintedText.h>
#include <runtime/RuntimeError.h>

namespace form {

RunTimeErrorReport reportOf(const runtime::RuntimeError& error)
{
    return {error.what(), error.number(), exitStatus::runtimeError};
}

PressControl::PressControl(PrintedText& surface)
    : m_surface(surface)
{
    m_surface.attachSpeech(&m_speech);
}

PressControl::~PressControl()
{
    m_surface.attachSpeech(nullptr);
}

PressOutcome PressControl::press(const ClickHandler& handler)
{
    return run([&handler](exercise::PrintSurface& surface) { handler(surface); });
}

PressOutcome PressControl::run(const std::function<void(exercise::PrintSurface&)>& printing)
{
    PressOutcome outcome;
    try {
        printing(m_surface);
    } catch (const runtime::RuntimeError& error) {
        outcome.error = reportOf(error);
    }
    // Taken after the catch, so that text printed before an error is still said.
    outcome.speech = m_speech.take();
    return outcome;
}

} // namespace form
