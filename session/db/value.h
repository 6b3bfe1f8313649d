#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <utility>
#include <variant>

namespace db {

// The value types the database layer carries: null, integer, float, text and date-time.
enum class Type { Null, Integer, Float, Text, DateTime };

class Value {
  public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : data_(static_cast<qint64>(v)) {}
    Value(qint64 v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const QString& v) : data_(v) {}
    Value(QString&& v) : data_(std::move(v)) {}
    Value(const char* v) : data_(QString::fromUtf8(v)) {}
    // Held as a wall-clock value (see wallClock): the date and time as they read, whatever their zone.
    Value(const QDateTime& v);

    // A number held in a double (codes and ids of the ERP's numeric type): an integer when it has no
    // fraction, so that the server compares it with an integer column as an integer and an index on
    // that column stays usable; a float otherwise.
    static Value fromNumber(double v);

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Float; }

    // Conversions follow the usual rules of a variant: null gives 0 / empty / invalid,
    // text is parsed with '.' as decimal separator, date-times become "dd/MM/yyyy[ hh:mm:ss]".
    qint64 toInt() const {
        if (const auto* v = std::get_if<qint64>(&data_))
            return *v;
        return convertToInt();
    }
    double toDouble() const {
        if (const auto* v = std::get_if<double>(&data_))
            return *v;
        return convertToDouble();
    }
    QString toString() const {
        if (const auto* v = std::get_if<QString>(&data_))
            return *v;
        return convertToString();
    }
    QDateTime toDateTime() const;
    QVariant toVariant() const;
    static Value fromVariant(const QVariant& v);

    friend bool operator==(const Value&, const Value&) = default;

    const std::variant<std::monostate, qint64, double, QString, QDateTime>& data() const { return data_; }

    // Overwrite the value in place (a statement writing a row over the row of its run before): a
    // number over a number is stored as it is, and text over text that no copy shares reuses its
    // storage when it fits.
    void setNull() { data_.emplace<std::monostate>(); }
    void setInteger(qint64 v) {
        if (auto* held = std::get_if<qint64>(&data_))
            *held = v;
        else
            data_.emplace<qint64>(v);
    }
    void setFloat(double v) {
        if (auto* held = std::get_if<double>(&data_))
            *held = v;
        else
            data_.emplace<double>(v);
    }
    // Text given as UTF-8 (read as QString::fromUtf8 reads it).
    void setUtf8(const char* text, qsizetype size);

  private:
    // The conversions of the types other than the one asked for (the common case is read inline).
    qint64 convertToInt() const;
    double convertToDouble() const;
    QString convertToString() const;

    std::variant<std::monostate, qint64, double, QString, QDateTime> data_;
};

// Whether a variant holds nothing: invalid, or a null of its type (the unassigned fields of the records
// that travel as variants).
bool isNullVariant(const QVariant& v);

// A number held in a variant (ids and codes of those records): null when the variant holds nothing,
// Value::fromNumber() of it when it reads as a number ("12" included), else the variant's own value.
Value numberFromVariant(const QVariant& v);

// A number as the messages write it (an id in "Layout Informado(12)"): a whole number that
// Value::fromNumber() holds as an integer without fraction or exponent ("12", "9007199254740992"),
// any other value in its shortest form of 15 significant digits ("0.5", "1e+300", "nan", "inf").
QString numberText(double v);

// Text of a date-time in the library's short date format, with the time added when it is not midnight.
QString formatDateTime(const QDateTime& dt);

// Date-times from and to the database are wall-clock values: "2026-09-06 00:00" is that date and
// time, whatever the clocks of any place did then. They are held as QDateTime in Qt::UTC, a time
// spec without gaps or repeated hours, so no date of the calendar is invalid or shifted when the
// process's zone skips its midnight; they are never converted to or from the local zone. These
// make one: from a date and a time, or from any QDateTime by the date and time it reads (a local
// one that falls in a daylight-saving gap included). A QDateTime without a date gives an invalid one.
QDateTime wallClock(const QDate& date, const QTime& time = QTime(0, 0));
QDateTime wallClock(const QDateTime& dateTime);
// The process's own clock as a wall-clock value (the local date and time of now).
QDateTime currentWallClock();
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" with any number of fractional
// digits (kept to the millisecond, cut), 'T' instead of the blank, and a zone suffix ("Z", "+05:30",
// "-03") that is dropped, as a wall-clock value; anything else gives an invalid QDateTime.
QDateTime parseWallClock(QStringView text);

} // namespace db
