/*
 * Checks an array of fifteen 16-bit integers, indexed from 1 to 15, for its zero start, separate
 * slots and bounds errors.
 */
#include <runtime/BoundedArray.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Elements = runtime::BoundedArray<std::int16_t, 1, 15>;

TEST(BoundedArray, startsFilledWithZerosAndKeepsEveryIndexApart)
{
    Elements elements;
    for (int index = 1; index <= 15; ++index) {
        EXPECT_EQ(elements.at(index), 0);
        elements.at(index) = static_cast<std::int16_t>(index * 100);
    }
    // A second pass, after the writes are done, shows a slot overwritten through another index:
    // index 3 must still hold 300.
    for (int index = 1; index <= 15; ++index) {
        EXPECT_EQ(elements.at(index), index * 100);
    }
}

TEST(BoundedArray, readsAndWritesOutsideOneToFifteenRaiseTheSubscriptError)
{
    Elements elements;
    const Elements& readOnly = elements;
    // 0 and 16 lie just outside the bounds.
    for (const int index : {0, 16, -1, 256}) {
        SCOPED_TRACE(index);
        try {
            elements.at(index) = 1;
            FAIL() << "write did not raise";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), runtime::ErrorKind::SubscriptOutOfRange);
        }
        EXPECT_THROW((void)readOnly.at(index), runtime::RuntimeError);
    }
}

} // namespace
