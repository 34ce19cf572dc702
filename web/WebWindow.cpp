#include <web/WebWindow.h>

#include <web/Page.h>

#include <form/WindowLook.h>

#include <algorithm>
#include <string>

namespace web {
namespace {

// What the window prints in before the program sets a font: the desktop layers' default.
constexpr std::int16_t initialPoints = 10;

// A glyph may be drawn this many pixels past its advance on either side (a bold overhang), or
// past its line's box: text whose bounds come this close to an area is drawn into it too. So is
// the line above or below, whose glyphs' edges share a row of device pixels with the area's
// own at a fractional ratio, so that filling the area does not take them away.
constexpr double glyphOverhang = 2;

std::uint32_t rgb(exercise::Color color)
{
    return static_cast<std::uint32_t>(color.red()) << 16U |
           static_cast<std::uint32_t>(color.green()) << 8U | color.blue();
}

} // namespace

WebWindow::WebWindow(const form::FormDescription& description, const form::ClickHandlers& handlers)
    : m_description(description.window)
    , m_text(*this, form::Font{false, initialPoints}, form::look::textColor)
    , m_clientWidth(form::twipsToPixels(description.window.clientWidth))
    , m_clientHeight(form::twipsToPixels(description.window.clientHeight))
{
    for (const form::ButtonDescription& button : description.buttons) {
        m_buttons.push_back({button, form::clickHandlerOf(button, handlers)});
    }
}

int WebWindow::clientHeightFor(int viewHeight) const
{
    return std::clamp(viewHeight, form::twipsToPixels(m_description.clientHeight),
                      form::tallestClientHeight);
}

void WebWindow::show()
{
    pageSetWindow(m_description.caption.data(), m_description.caption.size(), m_clientWidth,
                  form::twipsToPixels(m_description.clientHeight),
                  rgb(form::look::backgroundColor));
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        const form::ButtonDescription& button = m_buttons[index].description;
        pageAddButton(static_cast<int>(index), button.caption.data(), button.caption.size(),
                      form::twipsToPixels(button.left), form::twipsToPixels(button.top),
                      form::twipsToPixels(button.width), form::twipsToPixels(button.height),
                      rgb(button.backColor),
                      rgb(form::look::darker(button.backColor, form::look::borderDarkness)),
                      rgb(form::look::darker(button.backColor, form::look::pressedDarkness)),
                      rgb(form::look::focusColor), initialPoints);
    }
    resize(pageViewHeight());
    if (!m_buttons.empty()) {
        pageFocusButton(0);
    }
}

void WebWindow::prepare()
{
    for (const Button& button : m_buttons) {
        const form::PrintPreview& preview = button.handler.preview();
        if (preview.font.points == 0) {
            continue;
        }
        (void)lineHeight(preview.font);
        for (const exercise::PrintValue& value : preview.values) {
            (void)advance(form::printedText(value), preview.font);
        }
    }
}

void WebWindow::resize(int viewHeight)
{
    m_clientHeight = clientHeightFor(viewHeight);
    pageSizeCanvas(m_clientWidth, m_clientHeight);
    paint({0, 0, static_cast<double>(m_clientWidth), static_cast<double>(m_clientHeight)});
}

void WebWindow::press(std::size_t buttonIndex)
{
    if (m_stopped || buttonIndex >= m_buttons.size()) {
        return;
    }
    const form::PressOutcome outcome = m_pressControl.press(m_buttons[buttonIndex].handler);
    paintNewText();
    if (!outcome.speech.empty()) {
        pageAnnounce(outcome.speech.data(), outcome.speech.size());
    }
    if (outcome.error) {
        stop(*outcome.error);
    }
}

void WebWindow::paintNewText()
{
    for (form::PrintedText::Area area : m_text.takeNewTextAreas()) {
        area.left -= glyphOverhang;
        area.right += glyphOverhang;
        area.bottom = std::min(area.bottom, static_cast<double>(m_clientHeight));
        if (!area.isEmpty()) {
            paint(area);
        }
    }
}

void WebWindow::paint(const form::PrintedText::Area& area)
{
    pageBeginArea(area.left, area.top, area.right, area.bottom, rgb(form::look::backgroundColor));
    const form::PrintedText::Area reached{area.left, area.top - glyphOverhang, area.right,
                                          area.bottom + glyphOverhang};
    m_text.forEachRunIn(reached, glyphOverhang, [&](const form::PrintedText::Run& run) {
        const std::u16string_view text = m_text.textOf(run);
        const form::Font& font = m_text.fontOf(run);
        pageDrawText(text.data(), text.size(), font.bold, font.points, run.bounds.left,
                     run.bounds.top, rgb(run.color));
    });
    pageEndArea();
}

void WebWindow::stop(const form::RunTimeErrorReport& error)
{
    m_stopped = true;
    const std::string report = error.message + ". " + std::string(form::pageStoppedNote);
    pageReportError(report.c_str());
    pageStopButtons();
}

double WebWindow::advance(std::u16string_view text, const form::Font& font)
{
    return pageTextAdvance(text.data(), text.size(), font.bold, font.points);
}

int WebWindow::lineHeight(const form::Font& font)
{
    return pageLineHeight(font.bold, font.points);
}

double WebWindow::textHeight(const form::Font& font)
{
    return pageTextHeight(font.bold, font.points);
}

} // namespace web
