#!/usr/bin/env bash
# The tests are GoogleTest programs: QtTest's assertions (QTRY_*, QVERIFY, QCOMPARE, QFAIL, ...) report
# to a QtTest run they do not have, so a failing one leaves the test body and the test passes. Fails
# naming every tracked C++ file that calls one; testsupport/gtest_wait.h has the waiting assertions.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
pattern='\b(QTRY_[A-Z_]+|QVERIFY[A-Z0-9_]*|QCOMPARE[A-Z_]*|QFAIL|QSKIP|QEXPECT_FAIL)[[:space:]]*\('
if git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hpp' | xargs -0 grep -nE "$pattern"; then
  echo "QtTest assertions above do not fail a GoogleTest test: use WAIT_TRUE / WAIT_EQ (gtest_wait.h) or ASSERT_*" >&2
  exit 1
fi
