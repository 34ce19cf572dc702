#pragma once

#include <exercise/Color.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The stored description of the program's window: what a window layer builds at start-up. It
// is data, read and checked before any widget exists, so that a damaged description stops
// start-up with a message that says what is wrong and where.
namespace form {

enum class StartUpPosition {
    AtDesignPosition,     // code 0: the stored client-left and client-top
    ChosenByWindowSystem, // code 3
};

enum class ButtonStyle {
    Standard,  // code 0: the platform's own button face
    Graphical, // code 1: the face painted flat in the back colour
};

// Lengths in twips.
struct WindowDescription {
    std::string name;
    std::u16string caption;
    int clientWidth = 0;
    int clientHeight = 0;
    int clientLeft = 0;
    int clientTop = 0;
    StartUpPosition startUpPosition = StartUpPosition::ChosenByWindowSystem;
};

struct ButtonDescription {
    std::string name;
    std::u16string caption;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    exercise::Color backColor;
    ButtonStyle style = ButtonStyle::Standard;
    int tabIndex = 0;
    std::string clickHandler;
};

struct FormDescription {
    WindowDescription window;
    std::vector<ButtonDescription> buttons; // in tab order
};

// What is wrong with a description, in Russian, ready to be shown as it stands.
class DescriptionError : public std::runtime_error {
public:
    explicit DescriptionError(const std::string& what);
    DescriptionError(int line, const std::string& what);

private:
    static constexpr std::string_view subject = "Описание окна";
};

// Raises DescriptionError, in Russian, naming the line and what is wrong on it.
[[nodiscard]] FormDescription parseFormDescription(std::string_view text);

// Twips to device-independent pixels: 1440 twips to the inch, 96 such pixels to the inch.
[[nodiscard]] int twipsToPixels(int twips);

} // namespace form
