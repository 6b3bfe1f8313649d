#include "db/error.h"
#include "db/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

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

// A statement writes each column over the value the row held in the run before (Value::setUtf8 and
// friends): whatever the value held (text shorter, as long, longer, or far roomier than the new one, a
// number, nothing), the text reads as QString::fromUtf8 reads its bytes, malformed ones included, and a
// copy taken before keeps its own text.
TEST(Value, TextWrittenOverAValueReadsAsFromUtf8) {
    std::vector<QByteArray> texts = {
        "meia carcaça 1",
        "meia carcaça 12",
        "meia carcaça 9",
        "",
        "ç",
        "Ωμέγα and ASCII after the Greek",
        "abc",
        "€ 10",                 // three bytes
        "\xF0\x9F\x90\x84 boi", // four bytes
        "\xEF\xBB\xBF"
        "bom",  // a byte order mark
        "\xC3", // a lead byte at the end
        "caç\xC3",
        "\xC0\x80 overlong",
        "\xC1\xBF",
        "\xED\xA0\x80", // an encoded surrogate
        "\x80 alone",
        "\xFF\xFE",
        "a\xC3(b",             // a lead byte without its continuation
        QByteArray("a\0b", 3), // a zero inside
        QByteArray(300, 'x'),  // longer than any storage before
        "x",                   // far shorter than the storage it would land in
    };
    // A two-byte character, a lone lead byte and a lone continuation byte at every place around the
    // eight-byte blocks the decoder reads.
    for (int at = 0; at <= 18; ++at)
        for (const char* odd : {"ç", "\xC3", "\x80", "\xDF\xBF", "\xC2\x80"}) {
            texts.push_back(QByteArray(at, 'a') + odd + QByteArray(17 - at, 'b'));
            texts.push_back(QByteArray(at, 'a') + odd);
        }

    db::Value overwritten(QStringLiteral("início"));
    std::vector<std::pair<QString, QString>> copies; // a copy taken of a text, and that text
    for (size_t i = 0; i < texts.size(); ++i) {
        const QByteArray& bytes = texts[i];
        const QString expected = QString::fromUtf8(bytes);
        const std::string shown = bytes.toHex(' ').toStdString();
        for (db::Value before : {db::Value(QString(expected.size(), QLatin1Char('z'))),
                                 db::Value(QString(expected.size() + 3, QLatin1Char('z'))),
                                 db::Value(QString(1000, QLatin1Char('z'))), db::Value(qint64{5}),
                                 db::Value(2.5), db::Value()}) {
            before.setUtf8(bytes.constData(), bytes.size());
            EXPECT_EQ(before.type(), db::Type::Text) << shown;
            EXPECT_EQ(before.toString(), expected) << shown;
        }
        overwritten.setUtf8(bytes.constData(), bytes.size());
        ASSERT_EQ(overwritten.type(), db::Type::Text) << shown;
        EXPECT_EQ(overwritten.toString(), expected) << shown;
        EXPECT_EQ(overwritten.toString().isNull(), expected.isNull()) << shown;
        // A copy of every other text is kept; the others are let go, their storage free to take again.
        if (i % 2 == 0)
            copies.emplace_back(overwritten.toString(), expected);
    }
    for (const auto& [copy, text] : copies)
        EXPECT_EQ(copy, text) << text.toStdString();
}

// Numbers and nothing written over a value of any type.
TEST(Value, NumbersAndNullWrittenOverAValue) {
    const std::vector<db::Value> before = {db::Value(), db::Value(qint64{-1}), db::Value(0.25),
                                           db::Value(QStringLiteral("texto")),
                                           db::Value(QDateTime(QDate(2026, 9, 6), QTime(10, 30)))};
    for (const db::Value& held : before) {
        const std::string shown = held.toString().toStdString();
        db::Value v = held;
        v.setInteger(42);
        EXPECT_EQ(v, db::Value(qint64{42})) << shown;
        v = held;
        v.setFloat(-0.5);
        EXPECT_EQ(v, db::Value(-0.5)) << shown;
        v = held;
        v.setNull();
        EXPECT_TRUE(v.isNull()) << shown;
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
