/*
 * Turns numbers and dates into display text without consulting the process locale. formatFloat
 * splits the picture into sections, picks one by the value's sign and by whether it rounds to
 * zero, has parse() break that section into a Picture, and lets render() round the magnitude and
 * lay out its digits. No state is kept, so each call parses its picture anew.
 */
#include "core/displayformat.h"

#include "core/arredondamento.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace ui {
namespace {

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

// Splits the picture into its sections at ';' outside quotes.
QStringList sections(QStringView picture) {
    // Quote marks stay in the sections, because parse() and literal() still need them to tell text
    // from placeholders.
    QStringList out;
    QString current;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is added even when empty, so the list has at least one entry and
    // formatFloat can take parts[0] unchecked.
    out << current;
    return out;
}

// Literal text of a picture fragment (quotes removed). An unquoted ',' is no text: it asks for
// thousands separators wherever it stands before the number ("Total:,0"), and sets `grouping`.
QString literal(QStringView fragment, bool* grouping = nullptr) {
    QString out;
    QChar quote;
    for (const QChar c : fragment) {
        // Without a `grouping` pointer a comma is ordinary text; parse() passes the pointer for
        // the prefix only, so a comma in a suffix is copied.
        if (grouping && quote.isNull() && c == QLatin1Char(',')) {
            *grouping = true;
            continue;
        }
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// One section taken apart. `decimals` is where the value is rounded; `requiredDecimals` is how
// many of those stay even as trailing zeros.
struct Picture {
    QString prefix;
    QString suffix;
    int minIntegerDigits = 0;
    int requiredDecimals = 0;
    int decimals = 0;
    bool grouping = false;
};

// Finds the span from the first to the last placeholder; the text before it becomes the prefix,
// the text after it the suffix. For "#,##0.000" that gives grouping, one integer digit at least
// and three required decimals.
Picture parse(QStringView section) {
    Picture p;
    // Placeholders outside quotes.
    qsizetype first = -1;
    qsizetype last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        // A comma counts as part of the number only once a placeholder has been seen; an earlier
        // one is left to literal().
        if (isPlaceholder(c) || ((c == QLatin1Char('.') || c == QLatin1Char(',')) && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        } else if (c == QLatin1Char('.') && first < 0) {
            // Picture like ".00": the decimal point opens the number.
            first = i;
            last = i;
        }
    }
    // A section of text alone becomes a prefix with no digits asked for, so rendering zero through
    // it shows just the text.
    if (first < 0) {
        p.prefix = literal(section);
        return p;
    }
    bool leadingComma = false;
    p.prefix = literal(section.first(first), &leadingComma);
    p.suffix = literal(section.sliced(last + 1));
    const QStringView body = section.sliced(first, last - first + 1);
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QStringView integerPart = point < 0 ? body : body.first(point);
    const QStringView decimalPart = point < 0 ? QStringView() : body.sliced(point + 1);
    p.grouping = leadingComma || integerPart.contains(QLatin1Char(','));
    // Digits from the first '0' to the decimal point are always shown.
    const qsizetype firstZero = integerPart.indexOf(QLatin1Char('0'));
    if (firstZero >= 0)
        for (qsizetype i = firstZero; i < integerPart.size(); ++i)
            if (isPlaceholder(integerPart[i]))
                ++p.minIntegerDigits;
    // Required decimals reach to the last '0', whatever '#' stands before it: "0.0#" gives
    // decimals 2 and required 1, "0.#0" gives 2 and 2.
    for (qsizetype i = 0; i < decimalPart.size(); ++i) {
        if (!isPlaceholder(decimalPart[i]))
            continue;
        ++p.decimals;
        if (decimalPart[i] == QLatin1Char('0'))
            p.requiredDecimals = p.decimals;
    }
    return p;
}

// Expects a magnitude without sign; the caller says through `negative` whether a minus is wanted.
QString render(double magnitude, const Picture& p, bool negative, NumberSeparators sep) {
    // Round half away from zero at the picture's decimals.
    const double rounded = arredondaMeioAfastadoEm15Digitos(magnitude, p.decimals);
    QString digits = QString::number(rounded, 'f', p.decimals);
    QString integerDigits = digits;
    QString decimalDigits;
    if (const qsizetype dot = digits.indexOf(QLatin1Char('.')); dot >= 0) {
        integerDigits = digits.first(dot);
        decimalDigits = digits.sliced(dot + 1);
    }
    // Drops trailing zeros that only '#' asked for: 1.50 under "0.0##" is first written 1.500 and
    // ends as 1.5.
    while (decimalDigits.size() > p.requiredDecimals && decimalDigits.endsWith(QLatin1Char('0')))
        decimalDigits.chop(1);
    // Leading zeros only as far as the picture asks.
    while (integerDigits.size() > 1 && integerDigits.startsWith(QLatin1Char('0')))
        integerDigits.remove(0, 1);
    // Without a '0' before the point a zero integer part vanishes: 0.5 under "#.0" shows ".5", and
    // 0 under "#" shows nothing.
    if (integerDigits == QLatin1String("0") && p.minIntegerDigits == 0)
        integerDigits.clear();
    while (integerDigits.size() < p.minIntegerDigits)
        integerDigits.prepend(QLatin1Char('0'));
    if (p.grouping) {
        // Inserting from the right keeps the positions still to come valid: 1234567 becomes
        // 1234,567 and then 1,234,567.
        for (qsizetype pos = integerDigits.size() - 3; pos > 0; pos -= 3)
            integerDigits.insert(pos, sep.thousands);
    }
    QString number = integerDigits;
    if (!decimalDigits.isEmpty())
        number += sep.decimal + decimalDigits;
    // The sign is judged after rounding, so -0.0004 at three decimals shows 0.000 without a minus.
    const bool isZero = rounded == 0.0;
    return p.prefix + ((negative && !isZero) ? QStringLiteral("-") : QString()) + number + p.suffix;
}

} // namespace

QString formatFloat(double value, QStringView picture, NumberSeparators separators) {
    // A picture cannot lay out these values; they are shown as Qt writes them.
    if (std::isnan(value) || std::isinf(value))
        return QString::number(value);
    if (picture.isEmpty()) {
        QString general = QString::number(value, 'g', 15);
        return general.replace(QLatin1Char('.'), separators.decimal);
    }
    const QStringList parts = sections(picture);
    const QString& positive = parts[0];
    // An empty section counts as absent, so "0.0;;-" keeps the main picture for negatives and
    // still has a zero text.
    const bool hasNegative = parts.size() > 1 && !parts[1].isEmpty();
    const bool hasZero = parts.size() > 2 && !parts[2].isEmpty();

    const Picture main = parse(positive);
    // Zero means zero at the main section's decimals: under "0.00;;-" the value 0.004 shows "-".
    if (hasZero && arredondaMeioAfastadoEm15Digitos(std::fabs(value), main.decimals) == 0.0)
        return render(0.0, parse(parts[2]), false, separators);
    // The negative section supplies its own sign: -1.5 under "0.0;(0.0)" shows (1.5). Without such
    // a section the minus goes between prefix and digits.
    if (value < 0 && hasNegative)
        return render(-value, parse(parts[1]), false, separators);
    return render(std::fabs(value), main, value < 0, separators);
}

QString formatDate(const QDateTime& value) {
    return value.isValid() ? formatDate(value.date()) : QString();
}

QString formatDate(const QDate& value) {
    return value.isValid() ? value.toString(QLatin1String(kShortDatePicture)) : QString();
}

QLocale libraryLocale() {
    return QLocale::c();
}

} // namespace ui
