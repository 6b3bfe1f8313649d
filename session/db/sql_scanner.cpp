#include "db/sql_scanner.h"

namespace db {
namespace {

// A character that may continue a name (PostgreSQL also lets "$" continue one).
bool continuesName(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80;
}

bool startsTag(QChar c) {
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

// Length of the dollar-quoted text ($$...$$ or $tag$...$tag$) starting at `i`, or 0 when no
// dollar quote starts there ("$1" is a parameter, "a$b" a name).
qsizetype dollarQuoteLength(QStringView sql, qsizetype i, bool afterCode) {
    const qsizetype n = sql.size();
    if (afterCode && i > 0 && continuesName(sql[i - 1]))
        return 0;
    qsizetype j = i + 1;
    if (j < n && startsTag(sql[j]))
        while (j < n && sql[j] != QLatin1Char('$') && continuesName(sql[j]))
            ++j;
    if (j >= n || sql[j] != QLatin1Char('$'))
        return 0;
    const QStringView tag = sql.mid(i, j - i + 1);
    const qsizetype end = sql.indexOf(tag, j + 1);
    return (end < 0 ? n : end + tag.size()) - i;
}

// Length of the quoted or commented part starting at `i`, or 0 when code starts there. `escapes`:
// a quote opened right after an E that starts a word is PostgreSQL's E'' text, where a backslash
// takes the next character as it is.
qsizetype skippedLength(QStringView sql, qsizetype i, bool escapes, bool afterCode) {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
            if (escapes && sql[j] == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (sql[j] == c) {
                if (j + 1 < n && sql[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1 - i;
            }
            ++j;
        }
        return n - i;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
        const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
        return (end < 0 ? n : end) - i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return (end < 0 ? n : end + 2) - i;
    }
    if (c == QLatin1Char('$'))
        return dollarQuoteLength(sql, i, afterCode);
    return 0;
}

} // namespace

QString rewriteSqlCode(QStringView sql, const std::function<void(QStringView run, QString& out)>& code) {
    QString out;
    out.reserve(sql.size() + 32);
    const qsizetype n = sql.size();
    qsizetype runStart = 0;
    qsizetype i = 0;
    while (i < n) {
        const bool afterCode = i > runStart;
        const bool escapes = sql[i] == QLatin1Char('\'') && afterCode &&
                             sql[i - 1].toUpper() == QLatin1Char('E') &&
                             (i - 1 == runStart || !continuesName(sql[i - 2]));
        const qsizetype skipped = skippedLength(sql, i, escapes, afterCode);
        if (skipped == 0) {
            ++i;
            continue;
        }
        if (i > runStart)
            code(sql.mid(runStart, i - runStart), out);
        out += sql.mid(i, skipped);
        i += skipped;
        runStart = i;
    }
    if (n > runStart)
        code(sql.mid(runStart, n - runStart), out);
    return out;
}

} // namespace db
