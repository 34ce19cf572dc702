#pragma once

#include <runtime/RuntimeError.h>

#include <array>
#include <cstddef>

namespace runtime {

// A fixed array whose indices run from First to Last, as the exercise counts them, created
// filled with zeros. Every access is tested against those bounds: an index outside them raises
// the subscript error instead of touching memory that is not the array's.
template <typename Element, int First, int Last>
class BoundedArray {
    static_assert(First <= Last);

public:
    [[nodiscard]] Element& at(int index) { return m_elements[offsetOf(index)]; }
    [[nodiscard]] const Element& at(int index) const { return m_elements[offsetOf(index)]; }

private:
    static std::size_t offsetOf(int index)
    {
        if (index < First || index > Last) {
            throw RuntimeError(ErrorKind::SubscriptOutOfRange);
        }
        return static_cast<std::size_t>(index - First);
    }

    std::array<Element, static_cast<std::size_t>(Last - First + 1)> m_elements{};
};

} // namespace runtime
