#pragma once

// Waiting assertions for gtest tests that drive the Qt event loop.
//
// QtTest's QTRY_VERIFY / QTRY_COMPARE report to a QtTest run, which a gtest test does not have: on
// a timeout they only leave the test body, and the gtest test passes. These wait the same way (the
// event loop runs until the condition holds or the limit passes) and then fail the gtest test, with
// the condition or both values in the message. They use ASSERT_*, so they belong in void functions.

#include <QString>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace testsupport {

// The default limit, as generous as QtTest's own.
inline constexpr int kEsperaMs = 5000;

// A value as the failure message shows it (QString as its text, not its bytes).
template <class T> std::string legivel(const T& valor) {
    if constexpr (std::is_convertible_v<const T&, QString>)
        return '"' + QString(valor).toStdString() + '"';
    else
        return testing::PrintToString(valor);
}

} // namespace testsupport

// Waits up to `ms` milliseconds for `cond` to hold, then fails the test if it does not.
#define WAIT_TRUE_FOR(cond, ms)                                                                              \
    do {                                                                                                     \
        const int waitLimitMs_ = (ms);                                                                       \
        if (!QTest::qWaitFor([&]() -> bool { return static_cast<bool>(cond); }, waitLimitMs_)) {             \
            GTEST_FAIL() << "Waited " << waitLimitMs_ << " ms for: " #cond;                                  \
        }                                                                                                    \
    } while (false)

#define WAIT_TRUE(cond) WAIT_TRUE_FOR(cond, ::testsupport::kEsperaMs)

// Waits up to `ms` milliseconds for `actual == expected`, then fails the test with both values if
// they still differ.
#define WAIT_EQ_FOR(actual, expected, ms)                                                                    \
    do {                                                                                                     \
        const int waitLimitMs_ = (ms);                                                                       \
        if (!QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, waitLimitMs_)) {              \
            ASSERT_EQ(actual, expected)                                                                      \
                << "Waited " << waitLimitMs_ << " ms; " #actual " is " << ::testsupport::legivel(actual)     \
                << ", " #expected " is " << ::testsupport::legivel(expected);                                \
        }                                                                                                    \
    } while (false)

#define WAIT_EQ(actual, expected) WAIT_EQ_FOR(actual, expected, ::testsupport::kEsperaMs)
