/*
 * Each table row is an environment and the exact list of changes window::utf8LocaleChanges must
 * return for it. The test hands the function a lookup over the row's map, so the real environment
 * of the machine is never read here. Results are compared position by position, which makes the
 * order of the changes part of what is tested. The two helpers build the long lists needed when
 * LC_ALL is removed or a locale cannot be loaded.
 */
#include "TableRow.h"
#include <window/startup/ProgramLocale.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using window::EnvironmentChange;

// An empty `expected` means the environment already gives UTF-8 characters and nothing may be
// touched.
struct LocaleRow : testing_support::TableRow {
    std::map<std::string, std::string> environment;
    std::vector<EnvironmentChange> expected;
};

// Every category but the character type, each set to `value`: what LC_ALL becomes when it goes.
std::vector<EnvironmentChange> everyOtherCategory(const std::string& value)
{
    // The order of this list matters: the test compares by index, so it has to match the order in
    // which the changes are returned.
    std::vector<EnvironmentChange> changes;
    for (const char* category :
         {"LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
          "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
        changes.push_back({category, value});
    }
    return changes;
}

// The first list is taken by value, so the appending works on a copy and the caller's list stays
// as it was.
std::vector<EnvironmentChange> followedBy(std::vector<EnvironmentChange> changes,
                                          const std::vector<EnvironmentChange>& more)
{
    changes.insert(changes.end(), more.begin(), more.end());
    return changes;
}

// In the rows that expect it, this change comes last, after the other categories and after the
// removal of LC_ALL.
const EnvironmentChange utf8CharacterType{"LC_CTYPE", "C.UTF-8"};
// Named in no system's locale list, so the C library cannot load it.
const std::string missingLocale = "xx_NOWHERE.UTF-8";

// Only the locales every glibc has built in (C, POSIX, C.UTF-8) and one that no system has: the
// test sees the same on every machine.
const LocaleRow localeRows[] = {
    {{"nothingSet"}, {}, {utf8CharacterType}},
    {{"emptyValuesCountAsNone"}, {{"LANG", ""}, {"LC_ALL", ""}}, {utf8CharacterType}},
    {{"langC"}, {{"LANG", "C"}}, {utf8CharacterType}},
    {{"langPosix"}, {{"LANG", "POSIX"}}, {utf8CharacterType}},
    {{"langUtf8"}, {{"LANG", "C.UTF-8"}}, {}},
    {{"characterTypeUtf8OverLangC"}, {{"LANG", "C"}, {"LC_CTYPE", "C.UTF-8"}}, {}},
    {{"characterTypeCOverLangUtf8"}, {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, {utf8CharacterType}},
    {{"allUtf8OverCharacterTypeC"}, {{"LC_ALL", "C.UTF-8"}, {"LC_CTYPE", "C"}}, {}},
    {{"allCKeptForTheOtherCategories"},
     {{"LC_ALL", "C"}, {"LANG", "C.UTF-8"}},
     followedBy(everyOtherCategory("C"), {{"LC_ALL", std::nullopt}, utf8CharacterType})},
    {{"allPosixOverCharacterTypeUtf8"},
     {{"LC_ALL", "POSIX"}, {"LC_CTYPE", "C.UTF-8"}},
     followedBy(everyOtherCategory("POSIX"), {{"LC_ALL", std::nullopt}, utf8CharacterType})},
    {{"missingLangEverywhere"},
     {{"LANG", missingLocale}},
     followedBy(everyOtherCategory("C"), {utf8CharacterType})},
    {{"missingNumbersOnly"},
     {{"LANG", "C.UTF-8"}, {"LC_NUMERIC", missingLocale}},
     {{"LC_NUMERIC", "C"}, utf8CharacterType}},
    {{"missingCharacterTypeOnly"},
     {{"LANG", "C"}, {"LC_CTYPE", missingLocale}},
     {utf8CharacterType}},
    {{"missingAll"},
     {{"LC_ALL", missingLocale}},
     followedBy(everyOtherCategory("C"), {{"LC_ALL", std::nullopt}, utf8CharacterType})},
};

class ProgramLocale : public testing::TestWithParam<LocaleRow> {};

TEST_P(ProgramLocale, changesOnlyWhatTheCharacterTypeNeeds)
{
    const LocaleRow& row = GetParam();
    // A variable that is set but empty comes back as an empty string, an absent one as nullopt.
    // The row emptyValuesCountAsNone needs that difference to reach the function.
    const auto variable = [&row](const std::string& name) -> std::optional<std::string> {
        if (const auto found = row.environment.find(name); found != row.environment.end()) {
            return found->second;
        }
        return std::nullopt;
    };
    const std::vector<EnvironmentChange> changes = window::utf8LocaleChanges(variable);
    // A wrong count ends the test here, since the loop below would otherwise index past the end of
    // `expected`.
    ASSERT_EQ(changes.size(), row.expected.size());
    for (std::size_t index = 0; index < changes.size(); ++index) {
        EXPECT_EQ(changes[index].name, row.expected[index].name);
        // A removed variable holds nullopt, which does not equal an empty string, so setting
        // LC_ALL to nothing would not pass for removing it.
        EXPECT_EQ(changes[index].value, row.expected[index].value) << changes[index].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Environments, ProgramLocale, testing::ValuesIn(localeRows),
                         testing_support::rowName);

} // namespace
