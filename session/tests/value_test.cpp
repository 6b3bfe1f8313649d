#include "value.h"

#include <gtest/gtest.h>

namespace {

TEST(Value, TextsConvertToNumbersAndDateTimes) {
    struct Case {
        const char* text;
        double number;
        QDateTime dateTime;
    };
    const QDate day(2026, 12, 15);
    const Case cases[] = {
        {"251.350", 251.35, {}},
        {" 12 ", 12, {}},
        {"abc", 0, {}},
        {"2026-12-15 23:59:00", 0, QDateTime(day, QTime(23, 59))},
        {"2026-12-15T08:00:00.250", 0, QDateTime(day, QTime(8, 0, 0, 250))},
        {" 15/12/2026 ", 0, QDateTime(day, QTime(0, 0))},
        {"15/12/2026 10:30:00", 0, QDateTime(day, QTime(10, 30))},
    };
    for (const Case& c : cases) {
        const db::Value v(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(v.toDouble(), c.number) << c.text;
        EXPECT_EQ(v.toDateTime(), c.dateTime) << c.text;
    }
}

TEST(Value, TextOfNumbersAndDateTimes) {
    EXPECT_EQ(db::Value(123.0).toString(), "123");
    EXPECT_EQ(db::Value(0.5).toString(), "0.5");
    EXPECT_EQ(db::Value(qint64{-7}).toString(), "-7");
    EXPECT_EQ(db::Value(QDateTime(QDate(2026, 12, 15), QTime(0, 0))).toString(), "15/12/2026");
    EXPECT_EQ(db::Value(QDateTime(QDate(2026, 12, 15), QTime(9, 5, 1))).toString(), "15/12/2026 09:05:01");
    EXPECT_TRUE(db::Value().toString().isEmpty());
}

} // namespace
