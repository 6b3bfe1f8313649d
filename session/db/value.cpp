#include "db/value.h"

#include <QLocale>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cmath>
#include <cstring>

namespace db {
namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

QString floatText(double v) {
    // Shortest text that reads back the same value, '.' as decimal separator ("123", "0.5").
    return QString::number(v, 'g', 15);
}

bool digits(QStringView s, qsizetype from, qsizetype count, int* value) {
    if (from + count > s.size())
        return false;
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    *value = v;
    return true;
}

// How far decodeShortUtf8 got: all of the text, up to the end of the room given, or to a byte it
// does not take.
enum class Decoded { All, Full, Other };

// Writes the eight bytes of `word` (read from memory at `in` on a little-endian machine) as eight
// UTF-16 code units at `out`.
void widenEight([[maybe_unused]] const unsigned char* in, [[maybe_unused]] quint64 word, char16_t* out) {
#if defined(__SSE2__)
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
#else
    const auto spread = [](quint64 four) {
        four = (four | (four << 16)) & 0x0000FFFF0000FFFFULL;
        return (four | (four << 8)) & 0x00FF00FF00FF00FFULL;
    };
    const quint64 low = spread(word & 0xFFFFFFFFULL);
    const quint64 high = spread(word >> 32);
    std::memcpy(out, &low, sizeof low);
    std::memcpy(out + 4, &high, sizeof high);
#endif
}

// A character of two UTF-8 bytes at `p` (before `end`): a lead byte C2-DF (C0 and C1 would be
// overlong) and a continuation byte, U+0080 to U+07FF.
bool twoByteCharacter(const unsigned char* p, const unsigned char* end) {
    return p[0] >= 0xC2 && p[0] <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80;
}

char16_t twoByteValue(const unsigned char* p) {
    return static_cast<char16_t>(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
}

// Decodes UTF-8 text made only of characters of one or two bytes into `out`, which it moves on, up
// to `limit`. ASCII goes eight bytes at a time while the text and the room allow, the rest one
// character at a time.
Decoded decodeShortUtf8(const unsigned char* in, qsizetype size, char16_t*& out, const char16_t* limit) {
    const unsigned char* p = in;
    const unsigned char* const end = in + size;
    char16_t* o = out;
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8 && limit - o >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            const quint64 nonAscii = word & 0x8080808080808080ULL;
            // All eight written; those up to the first byte that is not ASCII are kept.
            widenEight(p, word, o);
            const int ascii = nonAscii ? std::countr_zero(nonAscii) / 8 : 8;
            p += ascii;
            o += ascii;
            if (ascii == 8)
                continue;
            // The byte at p is no ASCII; there is room for one more (at most seven were kept).
            if (!twoByteCharacter(p, end))
                return Decoded::Other;
            *o++ = twoByteValue(p);
            p += 2;
        }
    }
    while (p != end) {
        if (o == limit) {
            out = o;
            return Decoded::Full;
        }
        if (*p < 0x80) {
            *o++ = *p++;
        } else if (twoByteCharacter(p, end)) {
            *o++ = twoByteValue(p);
            p += 2;
        } else {
            return Decoded::Other;
        }
    }
    out = o;
    return Decoded::All;
}

} // namespace

QDateTime wallClock(const QDate& date, const QTime& time) {
    if (!date.isValid())
        return {};
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime wallClock(const QDateTime& dateTime) {
    // date() and time() give the fields as they read, also for a local date-time that falls in a gap
    // (which Qt holds as invalid).
    if (dateTime.timeSpec() == Qt::UTC)
        return dateTime;
    return wallClock(dateTime.date(), dateTime.time());
}

QDateTime currentWallClock() {
    return wallClock(QDateTime::currentDateTime());
}

QDateTime parseWallClock(QStringView text) {
    int year = 0, month = 0, day = 0;
    if (!digits(text, 0, 4, &year) || text.size() < 10 || text[4] != u'-' || !digits(text, 5, 2, &month) ||
        text[7] != u'-' || !digits(text, 8, 2, &day))
        return {};
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    qsizetype i = 10;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (i < text.size() && (text[i] == u' ' || text[i] == u'T')) {
        if (!digits(text, i + 1, 2, &hour) || i + 3 >= text.size() || text[i + 3] != u':' ||
            !digits(text, i + 4, 2, &minute))
            return {};
        i += 6;
        if (i < text.size() && text[i] == u':') {
            if (!digits(text, i + 1, 2, &second))
                return {};
            i += 3;
            if (i < text.size() && (text[i] == u'.' || text[i] == u',')) {
                ++i;
                int scale = 100;
                const qsizetype start = i;
                while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
                    msec += (text[i].unicode() - u'0') * scale;
                    scale /= 10;
                    ++i;
                }
                if (i == start)
                    return {};
            }
        }
    }
    // A zone suffix is dropped: the value is the wall-clock time as written.
    if (i < text.size()) {
        const QStringView rest = text.mid(i).trimmed();
        const bool zone =
            rest == u"Z" || ((rest.startsWith(u'+') || rest.startsWith(u'-')) && rest.size() <= 9);
        if (!rest.isEmpty() && !zone)
            return {};
    }
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        return {};
    return wallClock(date, time);
}

Value::Value(const QDateTime& v) : data_(wallClock(v)) {}

void Value::setUtf8(const char* text, qsizetype size) {
    // Text over text held by this value alone, in storage that fits it and is not far too large
    // (a copy handed out keeps that storage alive): written in place when it is made of characters
    // of one or two bytes (the Latin scripts), whose decoding has no choice to make. It is written
    // over the text held first (most texts of a column are as long as the one before) and given
    // the most room it can need only when that was too short. Anything else (longer sequences,
    // malformed bytes) is read by QString::fromUtf8.
    auto* held = std::get_if<QString>(&data_);
    if (held && text && held->isDetached() && held->capacity() >= size && held->capacity() <= 4 * size + 64) {
        const auto* in = reinterpret_cast<const unsigned char*>(text);
        auto* begin = reinterpret_cast<char16_t*>(held->data());
        char16_t* out = begin;
        Decoded decoded = decodeShortUtf8(in, size, out, begin + held->size());
        if (decoded == Decoded::Full) {
            held->resize(size);
            begin = reinterpret_cast<char16_t*>(held->data());
            out = begin;
            decoded = decodeShortUtf8(in, size, out, begin + size);
        }
        if (decoded == Decoded::All) {
            if (out - begin != held->size())
                held->resize(out - begin);
            return;
        }
    }
    data_.emplace<QString>(QString::fromUtf8(text, size));
}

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

qint64 Value::convertToInt() const {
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

double Value::convertToDouble() const {
    return std::visit(Overloaded{[](std::monostate) { return 0.0; },
                                 [](qint64 v) { return static_cast<double>(v); }, [](double v) { return v; },
                                 [](const QString& v) { return v.trimmed().toDouble(); },
                                 [](const QDateTime&) { return 0.0; }},
                      data_);
}

QString Value::convertToString() const {
    return std::visit(Overloaded{[](std::monostate) { return QString(); },
                                 [](qint64 v) { return QString::number(v); },
                                 [](double v) { return floatText(v); }, [](const QString& v) { return v; },
                                 [](const QDateTime& v) { return formatDateTime(v); }},
                      data_);
}

QDateTime Value::toDateTime() const {
    return std::visit(
        Overloaded{[](std::monostate) { return QDateTime(); }, [](qint64) { return QDateTime(); },
                   [](double) { return QDateTime(); },
                   [](const QString& text) {
                       const QString v = text.trimmed();
                       QDateTime dt = parseWallClock(v);
                       const qsizetype espaco = v.indexOf(QLatin1Char(' '));
                       if (!dt.isValid() && espaco > 0) {
                           const QTime hora =
                               QTime::fromString(v.mid(espaco + 1), QStringLiteral("hh:mm:ss"));
                           if (hora.isValid())
                               dt = wallClock(QDate::fromString(v.left(espaco), QStringLiteral("dd/MM/yyyy")),
                                              hora);
                       }
                       if (!dt.isValid())
                           dt = wallClock(QDate::fromString(v, QStringLiteral("dd/MM/yyyy")));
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
    if (isNullVariant(v))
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
        return Value(wallClock(v.toDate()));
    default:
        return Value(v.toString());
    }
}

bool isNullVariant(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

Value numberFromVariant(const QVariant& v) {
    if (isNullVariant(v))
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? Value::fromNumber(d) : Value::fromVariant(v);
}

QString numberText(double v) {
    return Value::fromNumber(v).toString();
}

} // namespace db
