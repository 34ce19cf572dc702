/*
 * Checks the built handbook on disk: each table row ties a topic to the heading its page must
 * carry, and a separate test holds the topic list to the table's size and the pages to being
 * distinct.
 */
#include <form/Handbook.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using form::handbook::Topic;
using testing_support::rowName;
using testing_support::TableRow;

std::string builtPage(std::string_view name)
{
    std::ifstream file(std::string(HANDBOOK_DIR) + "/" + std::string(name), std::ios::binary);
    // A file that can't be opened yields an empty string, just as an empty file does, so callers
    // test for emptiness.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct TopicRow : TableRow {
    Topic topic;
    const char* heading; // the page's level-one heading, as the handbook titles it
};

class HandbookTopic : public testing::TestWithParam<TopicRow> {};

TEST_P(HandbookTopic, opensTheBuiltPageAboutItsWindow)
{
    const std::string page = builtPage(form::handbook::pageOf(GetParam().topic));
    ASSERT_FALSE(page.empty()) << "no page " << form::handbook::pageOf(GetParam().topic);
    // The match is exact: an attribute on the tag or markup inside the heading would fail it.
    EXPECT_NE(page.find("<h1>" + std::string(GetParam().heading) + "</h1>"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Handbook, HandbookTopic,
    testing::Values(TopicRow{{"formWindow"}, Topic::Exercise, "Что делает нажатие"},
                    TopicRow{{"messageWindow"}, Topic::Messages, "Сообщения и коды завершения"},
                    TopicRow{{"steppingWindow"}, Topic::Stepping, "По шагам"}),
    rowName);

TEST(Handbook, everyTopicHasAPageOfItsOwn)
{
    EXPECT_EQ(std::size(form::handbook::allTopics), 3U) << "a new topic needs a row above";
    for (const Topic one : form::handbook::allTopics) {
        for (const Topic other : form::handbook::allTopics) {
            // Equal topics pass at once, so with three topics only six of the nine pairs compare
            // pages.
            EXPECT_TRUE(one == other ||
                        form::handbook::pageOf(one) != form::handbook::pageOf(other));
        }
    }
    EXPECT_FALSE(builtPage(form::handbook::contents).empty());
}

} // namespace
