#pragma once

#include <cstddef>
#include <cstdint>

// What the C++ side asks of the page, written in page-library.js: the browser's own text
// measuring and canvas drawing, the page's title and buttons, its two regions for words, and the
// stepping region with its timer.
// Texts go as UTF-16 code units with their count; colours as 0xRRGGBB; lengths in the form's
// pixels, which are CSS pixels where the view has room for the whole window.
// These are the only calls into the browser, so that everything else builds and tests like the
// other window layers' toolkit-free code.
extern "C" {

void pageSetWindow(const char16_t* caption, std::size_t length, int clientWidth, int clientHeight,
                   std::uint32_t background);
void pageAddButton(int index, const char16_t* caption, std::size_t length, int left, int top,
                   int width, int height, std::uint32_t face, std::uint32_t border,
                   std::uint32_t pressed, std::uint32_t focus, int points);
void pageFocusButton(int index);
void pageStopButtons();

[[nodiscard]] double pageTextAdvance(const char16_t* text, std::size_t length, bool bold,
                                     int points);
[[nodiscard]] double pageTextHeight(bool bold, int points);
[[nodiscard]] int pageLineHeight(bool bold, int points);

// How tall the view is below the client area's top, in the form's pixels; asked once the window
// is set.
[[nodiscard]] int pageViewHeight();
// The canvas's size in the form's pixels; the page draws it scaled to fit a narrow view, and
// keeps its backing store at the device pixel ratio times that scale.
void pageSizeCanvas(int width, int height);
// Drawing goes only into the area between these two, which it first fills with `background`.
void pageBeginArea(double left, double top, double right, double bottom, std::uint32_t background);
void pageEndArea();
void pageDrawText(const char16_t* text, std::size_t length, bool bold, int points, double left,
                  double top, std::uint32_t color);

void pageAnnounce(const char16_t* text, std::size_t length);
// UTF-8, ended by a zero byte.
void pageReportError(const char* text);

// The stepping region, «Ход выполнения», beside the window's box or below it. Only «По шагам»
// is there from the start, and only when a procedure can be stepped through; the region is made
// at the first step, with the exercise's lines, and after each step it is shown anew in the
// order below, pageShowSteppingControls last. Indices count from 0; -1 is none.
void pageOfferStepping();
void pageOpenStepping();
void pageAddAlgorithmLine(const char16_t* text, std::size_t length);
void pageShowStepSentence(const char16_t* text, std::size_t length);
void pageShowStepCount(const char16_t* text, std::size_t length);
void pageShowVariable(int index, const char16_t* name, std::size_t nameLength,
                      const char16_t* value, std::size_t valueLength);
// `count` elements (0 while there is no array), the one at `current` marked.
void pageShowElements(int count, int current);
void pageShowElement(int index, const char16_t* text, std::size_t length);
void pageShowAlgorithmLine(int index);
void pageClearStepHistory();
void pageAddStepHistory(const char16_t* text, std::size_t length);
void pageShowSteppingControls(bool running, bool showing, const char16_t* pace,
                              std::size_t paceLength);
// Calls webShowNextStep once, after `milliseconds`, unless stopped or started again first.
void pageStartStepTimer(int milliseconds);
void pageStopStepTimer();
}
