#pragma once

#include <QTest>

// Waits, with Qt's events running, until a condition holds, as QTRY_VERIFY and QTRY_COMPARE do,
// and fails the test as they do when it never holds. Qt 6.8's QTRY_ macros narrow their timeout
// from a long to an int inside, which -Wconversion reports at every use; QTest::qWaitFor waits
// the same way in Qt 6.4 and 6.8 and takes the timeout as an int.

// Five seconds, QTRY_VERIFY's time.
#define WAIT_VERIFY(condition)                                                                     \
    QVERIFY2(QTest::qWaitFor([&] { return static_cast<bool>(condition); }), #condition)

#define WAIT_VERIFY2_WITH_TIMEOUT(condition, message, milliseconds)                                \
    QVERIFY2(QTest::qWaitFor([&] { return static_cast<bool>(condition); }, milliseconds), message)

// Compares once they are equal or the five seconds are over, so that a failure shows both values.
#define WAIT_COMPARE(actual, expected)                                                             \
    do {                                                                                           \
        static_cast<void>(QTest::qWaitFor([&] { return (actual) == (expected); }));                \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
