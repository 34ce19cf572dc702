#pragma once

#include <concepts>
#include <ostream>
#include <string>

// What every table test shares. A row derives from TableRow and gives its name first: the name
// becomes the test's name, and is all that is printed of the row when its case fails.
namespace testing_support {

struct TableRow {
    const char* name;
};

template <std::derived_from<TableRow> Row>
void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

// The name generator for INSTANTIATE_TEST_SUITE_P.
inline constexpr auto rowName = [](const auto& info) { return std::string(info.param.name); };

} // namespace testing_support
