#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <memory>

namespace db {

enum class Backend { SQLite, PostgreSQL };

// How a transaction starts. Write: it takes the right to write at its start, so that two connections
// that read and then write the same rows run one after the other (SQLite: BEGIN IMMEDIATE; a server
// with row locks starts as usual and locks rows with {forupdate}).
enum class TransactionMode { Default, Write };

// What cannot be written once for every backend. SQL constants of the system are written in a
// portable subset and may carry these macros, which the dialect expands when a query is prepared:
//   {user}            the session user, upper case (Oracle: USER)
//   {sysdate}         the server's date and time (Oracle: SYSDATE)
//   {dual}            the table of a select without a table (" FROM DUAL" on Oracle, nothing elsewhere)
//   {fn:S.P.R}        the name of ERP routine S.P.R (function used inside a query) under the
//                     backend's naming convention, see routineName()
//   {forupdate}       at the end of a select: lock the rows read until the transaction ends
//                     (" FOR UPDATE"; nothing on SQLite, whose write transactions lock the file)
// Macros are program constants; values never go into SQL text, with one exception: a date and time
// or a row count that the program itself makes (a day's bounds from a date, a count from an integer
// setting) may be written as a literal (dateTimeLiteral, limitRows with a count), where the server has
// to know it when the statement is prepared to plan it well once for all its runs.
class Dialect {
  public:
    virtual ~Dialect() = default;
    virtual Backend backend() const = 0;

    // ERP routine "SCHEMA.PACKAGE.ROUTINE" or "SCHEMA.ROUTINE" as the backend names it:
    //   PostgreSQL: schema.package__routine / schema.routine (lower case)
    //   SQLite:     schema__package__routine / schema__routine (lower case, functions of the ERP extension)
    virtual QString routineName(QStringView qualified) const = 0;
    // Statement that runs ERP procedure `qualified` with the argument list `arguments`
    // (parameter markers such as ":empresa"), e.g. "SELECT zelta.pkg_zelta__set_empresa(:empresa)".
    // Default: a select of the routine under routineName().
    virtual QString procedureCall(QStringView qualified, QStringView arguments) const;
    // Select of one column SEQUENCIAL holding the next value of the sequence bound as :sequence.
    virtual QString nextSequenceValue() const = 0;
    virtual QString serverDateTime() const = 0; // expression
    virtual QString sessionUser() const = 0;    // expression, upper case
    virtual QString fromNoTable() const;        // "" or " FROM DUAL"; default ""
    // Statement that activates `role`; empty when the backend grants roles at log-in. The password is
    // an installation setting, never operator input.
    virtual QString roleActivation(QStringView role, QStringView password) const = 0;
    // `sql` limited to the first rows, the count bound as `countParameter` (":n"). Default: an outer
    // select with LIMIT.
    virtual QString limitRows(QStringView sql, QStringView countParameter) const;
    // `sql` limited to its first `count` rows, the count written into the text.
    QString limitRows(QStringView sql, qint64 count) const;
    // Literal of `dateTime` (to the millisecond) that compares with the backend's date columns as a
    // bound value does. Default: TIMESTAMP 'yyyy-MM-dd hh:mm:ss[.zzz]'.
    virtual QString dateTimeLiteral(const QDateTime& dateTime) const;
    // Literal of the start of `day` as a bound of day ranges ("col >= start of D and col < start of
    // D + 1"): every value of day D compares at or above it, whatever form it is stored in, and every
    // value of the day before below it. Default: TIMESTAMP 'yyyy-MM-dd 00:00:00'. SQLite, whose
    // date-times are text compared as text: 'yyyy-MM-dd', which "yyyy-MM-dd" itself and every longer
    // form of that day ("yyyy-MM-dd hh:mm", with seconds, with fractions, with 'T') sort at or above.
    virtual QString dayStartLiteral(const QDate& day) const;
    // Log-in statement run right after opening a connection as a named user (":user", ":password"),
    // for backends whose server does not authenticate by itself; empty elsewhere.
    virtual QString loginStatement() const = 0;
    // Clause that locks the rows of a select ({forupdate}). Default " FOR UPDATE".
    virtual QString forUpdate() const;
    // Statement that starts a transaction of `mode`. Default "BEGIN".
    virtual QString beginTransaction(TransactionMode mode) const;
    // Positional marker of prepared-statement parameter number `index` (1-based): "?1" or "$1".
    virtual QString placeholder(int index) const = 0;

    // Oracle's text functions as register layouts use them, with Oracle's results on every backend
    // (an empty text is null; a null argument gives null). Arguments are SQL expressions (a column, a
    // literal); the result is an expression. Default: the Oracle functions themselves.
    //   RPAD(text, width)              blanks added, or the text cut, to `width` characters
    //   TRIM(text)                     leading and trailing blanks removed
    //   TO_CHAR(number, format, nls)   format models 9 0 . , D G FM, nls
    //                                  'NLS_NUMERIC_CHARACTERS=''<decimal><group>'''
    //   TO_CHAR(dateTime, format)      format models DD MM YYYY YY HH24 HH MI SS, punctuation and "text"
    // SQLite: functions of the ERP extension (zelta__ora_rpad, ...); PostgreSQL: stand-in functions
    // zelta.ora_rpad, ... of the ERP schema.
    virtual QString rpad(QStringView text, QStringView width) const;
    virtual QString trim(QStringView text) const;
    virtual QString numberToChar(QStringView number, QStringView format, QStringView nls) const;
    virtual QString dateTimeToChar(QStringView dateTime, QStringView format) const;

    // Text search of a column of any type, as Oracle does it on every backend. Arguments and results
    // are SQL expressions.
    //   UPPER(text), LOWER(text)   every letter folded, accented ones too ("ção" -> "ÇÃO"), whatever
    //                              the backend's own functions do with letters beyond A-Z
    //   asText(expression)         a number's text ("12", "12.5", without trailing zeros of a
    //                              decimal column's scale), for LIKE on a number column
    // SQLite: functions of the ERP extension (zelta__ora_upper, zelta__ora_lower); PostgreSQL: its
    // upper() and lower() (under the database's character type, a UTF-8 one) on the value's text.
    virtual QString upperText(QStringView text) const;
    virtual QString lowerText(QStringView text) const;
    virtual QString asText(QStringView expression) const;

    // Expands the macros above in the code of `sql` (rewriteSqlCode: never inside quoted text, E''
    // or dollar-quoted text, or a comment). A "{" that opens no macro above (text of a layout read
    // from the database may hold one) is left as written.
    QString expand(QStringView sql) const;
};

std::unique_ptr<Dialect> makeDialect(Backend backend);

// Text of a date and time as SQLite stores and binds it, and as dateTimeLiteral writes it:
// "yyyy-MM-dd hh:mm:ss", with ".zzz" only when the milliseconds are not zero.
QString dateTimeText(const QDateTime& dateTime);

} // namespace db
