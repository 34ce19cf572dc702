#include <web/PageHandlers.h>

#include <exercise/ArrayExercise.h>
#include <runtime/RandomSource.h>
#include <runtime/RuntimeError.h>

#include <cstdint>

namespace web {
namespace {

// The same values on every press, so that the page's test knows what is printed.
class FixedRandomSource final : public runtime::RandomSource {
public:
    void reseed() override { m_next = 0; }
    float next() override { return static_cast<float>(m_next++ % 28) / 28.0F; }

private:
    std::uint32_t m_next = 0;
};

} // namespace

// The test build's button prints one block as the program's does, then fails as a step of the
// exercise would, so the page reports the error over what was printed.
const form::ClickHandlers& clickHandlers()
{
    static FixedRandomSource random;
    static const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         [](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
             throw runtime::RuntimeError(runtime::ErrorKind::Overflow);
         }},
    };
    return handlers;
}

} // namespace web
