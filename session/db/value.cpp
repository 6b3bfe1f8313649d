#include "value.h"

#include <QLocale>

#include <cmath>

namespace db {
namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

QString numberText(double v) {
    // Shortest text that reads back the same value, '.' as decimal separator ("123", "0.5").
    return QString::number(v, 'g', 15);
}

} // namespace

QString formatDateTime(const QDateTime& dt) {
    if (!dt.isValid())
        return {};
    if (dt.time() == QTime(0, 0))
        return dt.toString(QStringLiteral("dd/MM/yyyy"));
    return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

Value Value::fromNumber(double v) {
    // Integers of a double are exact up to 2^53; beyond that (or NaN, infinities) the value stays a float.
    constexpr double kExact = 9007199254740992.0;
    if (v >= -kExact && v <= kExact && std::trunc(v) == v)
        return Value(static_cast<qint64>(v));
    return Value(v);
}

qint64 Value::toInt() const {
    return std::visit(Overloaded{[](std::monostate) -> qint64 { return 0; }, [](qint64 v) { return v; },
                                 [](double v) { return static_cast<qint64>(v); },
                                 [](const QString& v) -> qint64 {
                                     bool ok = false;
                                     const qint64 i = v.trimmed().toLongLong(&ok);
                                     if (ok)
                                         return i;
                                     return static_cast<qint64>(v.trimmed().toDouble());
                                 },
                                 [](const QDateTime&) -> qint64 { return 0; }},
                      data_);
}

double Value::toDouble() const {
    return std::visit(Overloaded{[](std::monostate) { return 0.0; },
                                 [](qint64 v) { return static_cast<double>(v); }, [](double v) { return v; },
                                 [](const QString& v) { return v.trimmed().toDouble(); },
                                 [](const QDateTime&) { return 0.0; }},
                      data_);
}

QString Value::toString() const {
    return std::visit(Overloaded{[](std::monostate) { return QString(); },
                                 [](qint64 v) { return QString::number(v); },
                                 [](double v) { return numberText(v); }, [](const QString& v) { return v; },
                                 [](const QDateTime& v) { return formatDateTime(v); }},
                      data_);
}

QDateTime Value::toDateTime() const {
    return std::visit(Overloaded{[](std::monostate) { return QDateTime(); },
                                 [](qint64) { return QDateTime(); }, [](double) { return QDateTime(); },
                                 [](const QString& text) {
                                     const QString v = text.trimmed();
                                     QDateTime dt = QDateTime::fromString(v, Qt::ISODateWithMs);
                                     if (!dt.isValid())
                                         dt = QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy hh:mm:ss"));
                                     if (!dt.isValid())
                                         dt = QDateTime(QDate::fromString(v, QStringLiteral("dd/MM/yyyy")),
                                                        QTime(0, 0));
                                     return dt;
                                 },
                                 [](const QDateTime& v) { return v; }},
                      data_);
}

QVariant Value::toVariant() const {
    return std::visit(Overloaded{[](std::monostate) { return QVariant(); },
                                 [](qint64 v) { return QVariant(v); }, [](double v) { return QVariant(v); },
                                 [](const QString& v) { return QVariant(v); },
                                 [](const QDateTime& v) { return QVariant(v); }},
                      data_);
}

Value Value::fromVariant(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return Value(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(v.toDouble());
    case QMetaType::QDateTime:
        return Value(v.toDateTime());
    case QMetaType::QDate:
        return Value(v.toDate().startOfDay());
    default:
        return Value(v.toString());
    }
}

} // namespace db
