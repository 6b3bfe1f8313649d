/*
 * Builds the SQL text that differs between PostgreSQL and SQLite. makeDialect() picks one of the
 * two dialects; expand() then replaces the macros in a query's code with what the virtual methods
 * return, so an override reaches every query that uses the macro. The base class supplies
 * defaults, and a dialect overrides those its backend needs written differently. The objects hold
 * no state and run nothing: each method only returns text. Arguments that are SQL expressions go
 * into that text as given, without quoting or escaping.
 */
#include "db/dialect.h"

#include "db/error.h"
#include "db/sql_scanner.h"
#include "db/value.h"

#include <QStringList>

// The ERP routines the dialects write themselves, all of the ERP schema `zelta` and provided by the
// ERP stand-in (erp/sql/postgresql/routines.sql, erp/extension/routines.cpp): the Oracle text
// functions (zelta.ora_* on PostgreSQL, zelta__ora_* on SQLite), and on SQLite the ERP extension's
// session user, clock, sequences and log-in (zelta__user, zelta__sysdate, zelta__nextval,
// zelta__pkg_sessao__login). The ERP's tables are unknown here.
namespace db {
namespace {

// Trims and lower-cases the whole name before splitting it, so both dialects produce lower-case
// names. Only the number of parts is checked here, and a wrong one throws; expand() tests the
// characters with isRoutineName() beforehand.
QStringList routineParts(QStringView qualified) {
    QStringList parts = qualified.trimmed().toString().toLower().split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        throw Error(QStringLiteral("Nome de rotina inválido: %1").arg(qualified));
    return parts;
}

// "SCHEMA.ROUTINE" or "SCHEMA.PACKAGE.ROUTINE", each part a name.
bool isRoutineName(QStringView qualified) {
    const QList<QStringView> parts = qualified.split(QLatin1Char('.'));
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // An empty part ("ZELTA..X") or a blank inside a name makes this false, and expand() then
    // keeps the braces as ordinary text.
    for (const QStringView part : parts) {
        if (part.isEmpty())
            return false;
        for (const QChar c : part)
            if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
                return false;
    }
    return true;
}

class PostgresDialect final : public Dialect {
  public:
    Backend backend() const override { return Backend::PostgreSQL; }
    // PostgreSQL has schemas but no packages, so only the first dot survives:
    // "ZELTA.PKG_SESSAO.LOGIN" becomes zelta.pkg_sessao__login, and "ZELTA.ORA_TRIM" becomes
    // zelta.ora_trim.
    QString routineName(QStringView qualified) const override {
        const QStringList p = routineParts(qualified);
        if (p.size() == 2)
            return p[0] + QLatin1Char('.') + p[1];
        return p[0] + QLatin1Char('.') + p[1] + QStringLiteral("__") + p[2];
    }
    QString nextSequenceValue() const override {
        return QStringLiteral("SELECT nextval(:sequence) AS SEQUENCIAL");
    }
    // The precision 0 drops fractions of a second. PostgreSQL keeps this value fixed at the start
    // of the transaction, so statements of one transaction all see the same time.
    QString serverDateTime() const override { return QStringLiteral("localtimestamp(0)"); }
    // session_user stays the log-in user after a SET ROLE, unlike current_user.
    QString sessionUser() const override { return QStringLiteral("upper(session_user)"); }
    // Roles are granted to the log-in role and inherited: nothing to activate.
    QString roleActivation(QStringView, QStringView) const override { return {}; }
    QString loginStatement() const override { return {}; }
    QString placeholder(int index) const override { return QLatin1Char('$') + QString::number(index); }
    // The inner parentheses make the cast cover the whole argument: without them "a || b" would
    // become a || b::text, casting b alone. The casts also let PostgreSQL resolve the function
    // when an argument is an untyped parameter. The methods below do the same.
    QString rpad(QStringView text, QStringView width) const override {
        return QStringLiteral("zelta.ora_rpad((%1)::text, (%2)::integer)").arg(text, width);
    }
    QString trim(QStringView text) const override {
        return QStringLiteral("zelta.ora_trim((%1)::text)").arg(text);
    }
    QString numberToChar(QStringView number, QStringView format, QStringView nls) const override {
        return QStringLiteral("zelta.ora_to_char_number((%1)::numeric, %2, %3)").arg(number, format, nls);
    }
    QString dateTimeToChar(QStringView dateTime, QStringView format) const override {
        return QStringLiteral("zelta.ora_to_char_date((%1)::timestamp, %2)").arg(dateTime, format);
    }
    QString upperText(QStringView text) const override {
        return QStringLiteral("upper((%1)::text)").arg(text);
    }
    QString lowerText(QStringView text) const override {
        return QStringLiteral("lower((%1)::text)").arg(text);
    }
    // Without the zeros a numeric column's scale adds ("12.500"), as the number's text is elsewhere.
    QString asText(QStringView expression) const override {
        // trim_scale turns 12.500 into 12.5 and 12.000 into 12. The cast to numeric requires an
        // expression that holds a number; other text makes the statement fail.
        return QStringLiteral("trim_scale((%1)::numeric)::text").arg(expression);
    }
};

class SqliteDialect final : public Dialect {
  public:
    Backend backend() const override { return Backend::SQLite; }
    // SQLite function names take no schema prefix, so every dot becomes "__":
    // "ZELTA.PKG_SESSAO.LOGIN" gives zelta__pkg_sessao__login, the name loginStatement() spells
    // out.
    QString routineName(QStringView qualified) const override {
        return routineParts(qualified).join(QStringLiteral("__"));
    }
    QString nextSequenceValue() const override {
        return QStringLiteral("SELECT zelta__nextval(:sequence) AS SEQUENCIAL");
    }
    // The embedded plant has no server: its clock is the ERP extension's.
    QString serverDateTime() const override { return QStringLiteral("zelta__sysdate()"); }
    // Dates are stored as text; a literal is that text, as a bound date and time is.
    QString dateTimeLiteral(const QDateTime& dateTime) const override {
        return QLatin1Char('\'') + dateTimeText(dateTime) + QLatin1Char('\'');
    }
    QString dayStartLiteral(const QDate& day) const override {
        return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    }
    QString sessionUser() const override { return QStringLiteral("zelta__user()"); }
    QString roleActivation(QStringView, QStringView) const override { return {}; }
    QString loginStatement() const override {
        return QStringLiteral("SELECT zelta__pkg_sessao__login(:user, :password)");
    }
    QString placeholder(int index) const override { return QLatin1Char('?') + QString::number(index); }
    // No row locks: a write transaction holds the database's write lock from its start.
    QString forUpdate() const override { return {}; }
    // A plain BEGIN takes no lock until the first access, so a transaction that reads first may be
    // refused as busy when it comes to write. IMMEDIATE takes the write lock up front, and any
    // such refusal comes before work is done.
    QString beginTransaction(TransactionMode mode) const override {
        return mode == TransactionMode::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    }
    QString rpad(QStringView text, QStringView width) const override {
        return QStringLiteral("zelta__ora_rpad(%1, %2)").arg(text, width);
    }
    QString trim(QStringView text) const override { return QStringLiteral("zelta__ora_trim(%1)").arg(text); }
    QString numberToChar(QStringView number, QStringView format, QStringView nls) const override {
        return QStringLiteral("zelta__ora_to_char_number(%1, %2, %3)").arg(number, format, nls);
    }
    QString dateTimeToChar(QStringView dateTime, QStringView format) const override {
        return QStringLiteral("zelta__ora_to_char_date(%1, %2)").arg(dateTime, format);
    }
    // SQLite's upper() and lower() fold A-Z only.
    QString upperText(QStringView text) const override {
        return QStringLiteral("zelta__ora_upper(%1)").arg(text);
    }
    QString lowerText(QStringView text) const override {
        return QStringLiteral("zelta__ora_lower(%1)").arg(text);
    }
};

} // namespace

// A malformed `qualified` throws from routineName(). Both texts are filled in by one arg() call,
// which replaces in a single pass; chained calls would also replace a "%2" that came in with the
// first text.
QString Dialect::procedureCall(QStringView qualified, QStringView arguments) const {
    return QStringLiteral("SELECT %1(%2)").arg(routineName(qualified), arguments);
}

QString Dialect::fromNoTable() const {
    return {};
}

QString Dialect::forUpdate() const {
    // The leading blank lets the macro follow the text directly: "WHERE ID = 1{forupdate}" becomes
    // "WHERE ID = 1 FOR UPDATE".
    return QStringLiteral(" FOR UPDATE");
}

QString Dialect::beginTransaction(TransactionMode) const {
    return QStringLiteral("BEGIN");
}

QString Dialect::limitRows(QStringView sql, QStringView countParameter) const {
    // The line break after %1 ends a "--" comment on the last line of `sql`, which would otherwise
    // swallow the closing parenthesis. As an outer select, the limit applies after any ORDER BY
    // inside.
    return QStringLiteral("SELECT * FROM (\n%1\n) limited_rows LIMIT %2").arg(sql, countParameter);
}

QString Dialect::limitRows(QStringView sql, qint64 count) const {
    return limitRows(sql, QString::number(count));
}

QString Dialect::dateTimeLiteral(const QDateTime& dateTime) const {
    return QStringLiteral("TIMESTAMP '%1'").arg(dateTimeText(dateTime));
}

QString Dialect::rpad(QStringView text, QStringView width) const {
    return QStringLiteral("RPAD(%1, %2)").arg(text, width);
}

QString Dialect::trim(QStringView text) const {
    return QStringLiteral("TRIM(%1)").arg(text);
}

QString Dialect::numberToChar(QStringView number, QStringView format, QStringView nls) const {
    return QStringLiteral("TO_CHAR(%1, %2, %3)").arg(number, format, nls);
}

QString Dialect::dayStartLiteral(const QDate& day) const {
    return dateTimeLiteral(wallClock(day));
}

QString Dialect::dateTimeToChar(QStringView dateTime, QStringView format) const {
    return QStringLiteral("TO_CHAR(%1, %2)").arg(dateTime, format);
}

QString Dialect::upperText(QStringView text) const {
    return QStringLiteral("UPPER(%1)").arg(text);
}

QString Dialect::lowerText(QStringView text) const {
    return QStringLiteral("LOWER(%1)").arg(text);
}

// LIKE converts a number to its text by itself (Oracle, SQLite).
QString Dialect::asText(QStringView expression) const {
    return expression.toString();
}

QString Dialect::expand(QStringView sql) const {
    // Text without a brace can hold no macro, so it skips the scan.
    if (!sql.contains(QLatin1Char('{')))
        return sql.toString();
    // The callback gets stretches of code and appends their replacement to `out`; whatever it does
    // not append is lost from the statement, hence the copying of the text around each macro.
    return rewriteSqlCode(sql, [this](QStringView run, QString& out) {
        qsizetype i = 0;
        while (i < run.size()) {
            const qsizetype open = run.indexOf(QLatin1Char('{'), i);
            if (open < 0) {
                out += run.mid(i);
                return;
            }
            out += run.mid(i, open - i);
            qsizetype end = run.indexOf(QLatin1Char('}'), open);
            // Trimming accepts "{ user }" as well as "{user}".
            const QStringView macro = end < 0 ? QStringView() : run.mid(open + 1, end - open - 1).trimmed();
            if (end < 0) {
                // A "{" that opens no macro is the text's own.
            } else if (macro.compare(u"user", Qt::CaseInsensitive) == 0) {
                out += sessionUser();
            } else if (macro.compare(u"sysdate", Qt::CaseInsensitive) == 0) {
                out += serverDateTime();
            } else if (macro.compare(u"dual", Qt::CaseInsensitive) == 0) {
                out += fromNoTable();
            } else if (macro.compare(u"forupdate", Qt::CaseInsensitive) == 0) {
                out += forUpdate();
            } else if (macro.startsWith(u"fn:", Qt::CaseInsensitive) &&
                       isRoutineName(macro.mid(3).trimmed())) {
                // isRoutineName() has already passed, so routineName() does not throw for this
                // text; "{fn:abc}", with a single part, falls to the branch below instead. The
                // blanks still in this argument are trimmed by routineParts().
                out += routineName(macro.mid(3));
            } else {
                // -1 marks "no macro", the same as a missing "}".
                end = -1;
            }
            if (end < 0) {
                out += QLatin1Char('{');
                // Goes on just after the brace, not after the "}", so a macro further in is still
                // found: in "{x {user}" the first try reads "x {user", fails and writes "{", then
                // "{user}" expands.
                i = open + 1;
            } else {
                i = end + 1;
            }
        }
    });
}

QString dateTimeText(const QDateTime& dateTime) {
    // Half past ten gives "10:30:00", five milliseconds later "10:30:00.005". Compared as text the
    // shorter one sorts first, being a prefix of the other, so text order still follows time.
    return dateTime.toString(dateTime.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                                         : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::unique_ptr<Dialect> makeDialect(Backend backend) {
    // Any backend other than PostgreSQL gets the SQLite dialect, so a new enumerator needs its own
    // branch here.
    if (backend == Backend::PostgreSQL)
        return std::make_unique<PostgresDialect>();
    return std::make_unique<SqliteDialect>();
}

} // namespace db
