#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Gives the program a UTF-8 character type when the environment names none (no LANG at all, as
// from some launchers and every minimal container, or LANG=C): Qt 6.8 would choose one itself and
// say so in four English lines on standard error. Only the character type changes; numbers, dates
// and messages keep the categories the environment gave them. Toolkit-free, and run before the
// application exists, which is when Qt reads the locale.
namespace window {

// One environment variable to set, or to remove when it has no value.
struct EnvironmentChange {
    std::string name;
    std::optional<std::string> value;

    bool operator==(const EnvironmentChange&) const = default;
};

// An environment variable's value; no value when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// What to change so that the C library's locale, read from the environment `variable` looks in,
// has a UTF-8 character type and otherwise stays as it was. Nothing when it already has one.
[[nodiscard]] std::vector<EnvironmentChange> utf8LocaleChanges(const EnvironmentLookup& variable);

// The changes above, made in the program's own environment.
void useUtf8Locale();

} // namespace window
