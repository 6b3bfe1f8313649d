#include "sql_scanner.h"

namespace db {
namespace {

// Length of the quoted or commented part starting at `i`, or 0 when code starts there.
qsizetype skippedLength(QStringView sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        qsizetype j = i + 1;
        while (j < n) {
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
        const qsizetype skipped = skippedLength(sql, i);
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
