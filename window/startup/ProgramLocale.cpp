#include <window/startup/ProgramLocale.h>

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace window {
namespace {

struct Category {
    const char* name;
    int mask;
};

// Every category the C library reads from the environment, the character type first.
constexpr std::array<Category, 12> categories = {{
    {"LC_CTYPE", LC_CTYPE_MASK},
    {"LC_NUMERIC", LC_NUMERIC_MASK},
    {"LC_TIME", LC_TIME_MASK},
    {"LC_COLLATE", LC_COLLATE_MASK},
    {"LC_MONETARY", LC_MONETARY_MASK},
    {"LC_MESSAGES", LC_MESSAGES_MASK},
    {"LC_PAPER", LC_PAPER_MASK},
    {"LC_NAME", LC_NAME_MASK},
    {"LC_ADDRESS", LC_ADDRESS_MASK},
    {"LC_TELEPHONE", LC_TELEPHONE_MASK},
    {"LC_MEASUREMENT", LC_MEASUREMENT_MASK},
    {"LC_IDENTIFICATION", LC_IDENTIFICATION_MASK},
}};

// Always there: the C library has it built in since glibc 2.35.
constexpr const char* utf8Locale = "C.UTF-8";

// The C library's order: LC_ALL over the category's own variable over LANG; an empty value counts
// as none.
std::string localeNameFor(const EnvironmentLookup& variable, const char* category)
{
    for (const char* name : {"LC_ALL", category, "LANG"}) {
        if (const std::optional<std::string> value = variable(name); value && !value->empty()) {
            return *value;
        }
    }
    return "C";
}

// The character set of the locale `name` for `mask`; none when the system lacks that locale.
std::optional<std::string> codeSet(int mask, const std::string& name)
{
    const locale_t locale = newlocale(mask, name.c_str(), nullptr);
    if (locale == nullptr) {
        return std::nullopt;
    }
    std::string set = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    return set;
}

bool isUtf8(const std::string& set)
{
    return set == "UTF-8" || set == "utf8";
}

} // namespace

std::vector<EnvironmentChange> utf8LocaleChanges(const EnvironmentLookup& variable)
{
    const Category& characterType = categories.front();
    const std::optional<std::string> characterSet =
        codeSet(characterType.mask, localeNameFor(variable, characterType.name));
    // A locale the system lacks makes the C library take C for every category, and so Qt: that
    // category is C, as it already was, so that the others load.
    std::vector<const Category*> missing;
    for (const Category& category : categories) {
        if (&category != &characterType &&
            !codeSet(category.mask, localeNameFor(variable, category.name))) {
            missing.push_back(&category);
        }
    }
    if (characterSet && isUtf8(*characterSet) && missing.empty()) {
        return {};
    }
    const auto isMissing = [&missing](const Category& category) {
        return std::find(missing.begin(), missing.end(), &category) != missing.end();
    };
    std::vector<EnvironmentChange> changes;
    const std::optional<std::string> all = variable("LC_ALL");
    // LC_ALL outweighs LC_CTYPE: it goes, and every other category keeps the locale it named.
    const bool allSet = all && !all->empty();
    for (const Category& category : categories) {
        if (&category == &characterType) {
            continue;
        }
        if (isMissing(category)) {
            changes.push_back({category.name, "C"});
        } else if (allSet) {
            changes.push_back({category.name, *all});
        }
    }
    if (allSet) {
        changes.push_back({"LC_ALL", std::nullopt});
    }
    changes.push_back({characterType.name, utf8Locale});
    return changes;
}

void useUtf8Locale()
{
    const auto variable = [](const std::string& name) -> std::optional<std::string> {
        if (const char* value = std::getenv(name.c_str())) {
            return value;
        }
        return std::nullopt;
    };
    for (const EnvironmentChange& change : utf8LocaleChanges(variable)) {
        if (change.value) {
            setenv(change.name.c_str(), change.value->c_str(), 1);
        } else {
            unsetenv(change.name.c_str());
        }
    }
}

} // namespace window
