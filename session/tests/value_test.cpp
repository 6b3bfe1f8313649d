#include "db/error.h"
#include "db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

// Codes and ids held in doubles travel as integers when they have no fraction; anything else stays a
// float with its exact value.
TEST(Value, NumberFromADoubleIsAnIntegerWhenWhole) {
    struct Case {
        double number;
        db::Type type;
    };
    const Case cases[] = {
        {1.0, db::Type::Integer},
        {-3.0, db::Type::Integer},
        {0.0, db::Type::Integer},
        {9007199254740992.0, db::Type::Integer}, // 2^53, the last integer every double holds exactly
        {2.5, db::Type::Float},
        {-0.001, db::Type::Float},
        {1e300, db::Type::Float},
        {std::numeric_limits<double>::quiet_NaN(), db::Type::Float},
        {std::numeric_limits<double>::infinity(), db::Type::Float},
    };
    for (const Case& c : cases) {
        const db::Value v = db::Value::fromNumber(c.number);
        EXPECT_EQ(v.type(), c.type) << c.number;
        if (c.type == db::Type::Integer) {
            EXPECT_EQ(v.toInt(), static_cast<qint64>(c.number)) << c.number;
        } else if (!std::isnan(c.number)) {
            EXPECT_EQ(v.toDouble(), c.number) << c.number;
        }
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

// Ids in messages: whole numbers without fraction or exponent, anything else in its shortest form; no
// double is cast to an integer it cannot fit (NaN, infinities and huge values once were, undefined
// behaviour).
TEST(Value, NumberTextOfIdsAndOfValuesNoIntegerHolds) {
    struct Case {
        double number;
        const char* text;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {12, "12"},
        {-7, "-7"},
        {0, "0"},
        {0.5, "0.5"},
        {1e15, "1000000000000000"},
        {9007199254740992.0, "9007199254740992"},
        {1e17, "1e+17"},
        {9.3e18, "9.3e+18"},
        {-9.3e18, "-9.3e+18"},
        {1e300, "1e+300"},
        {-1e300, "-1e+300"},
        {inf, "inf"},
        {-inf, "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::numberText(c.number), QString::fromLatin1(c.text)) << c.text;
}

// Fields of the records that travel as variants, bound as numbers.
TEST(Value, NumberFromAVariant) {
    struct Case {
        QVariant variant;
        db::Value value;
        bool null;
    };
    const Case cases[] = {
        {QVariant(), db::Value(), true},
        {QVariant(QMetaType::fromType<double>()), db::Value(), true},
        {QVariant(QMetaType::fromType<QString>()), db::Value(), true},
        {QVariant(12.0), db::Value(qint64{12}), false},
        {QVariant(2.5), db::Value(2.5), false},
        {QVariant(7), db::Value(qint64{7}), false},
        {QVariant(QStringLiteral("12")), db::Value(qint64{12}), false},
        {QVariant(QStringLiteral("abc")), db::Value(QStringLiteral("abc")), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db::isNullVariant(c.variant), c.null) << c.variant.toString().toStdString();
        EXPECT_EQ(db::numberFromVariant(c.variant), c.value) << c.variant.toString().toStdString();
    }
}

TEST(Error, TextOfAnErrorAsTheOperatorReadsIt) {
    const db::Error banco(QStringLiteral("ORA-00001: restrição única violada"), QStringLiteral("23505"),
                          QStringLiteral("causa"));
    EXPECT_EQ(db::errorText(banco), QStringLiteral("ORA-00001: restrição única violada"));
    EXPECT_EQ(db::errorText(std::runtime_error("Sequência não existe!")),
              QStringLiteral("Sequência não existe!"));
    EXPECT_EQ(db::errorText(std::exception()), QString::fromUtf8(std::exception().what()));
}

} // namespace
