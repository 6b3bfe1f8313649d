#pragma once

#include "db/connection.h"
#include "db/resultset.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <vector>

namespace db {

// An SQL statement with named parameters ":name" on a connection. A name used several times takes
// one value; ":name" inside a string literal, a quoted identifier or a comment, and "::" casts, are
// not parameters. Dialect macros ({user}, {sysdate}, ...) are expanded first. The prepared statement
// is kept and reused while the SQL text does not change.
class Query {
  public:
    Query(Connection& connection, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Connection& connection() const { return *connection_; }
    // Changes the text; values already bound stay with the parameters of the same name.
    void setSql(const QString& sql);
    const QString& sql() const { return sql_; }
    // Names of the parameters in order of first use, as written (case kept).
    const QStringList& parameterNames() const { return names_; }
    bool hasParameter(QStringView name) const;

    // Binds a value to every occurrence of `name` (without the colon; matched without regard to case).
    // Throws db::Error when the statement has no such parameter.
    Query& bind(QStringView name, const Value& value);
    void clearBindings();

    // Runs a select and keeps its rows; the cursor stands before the first row.
    void open();
    // Runs any statement; returns the number of rows changed.
    qint64 exec();
    void close();

    bool isOpen() const { return open_; }
    const ResultSet& result() const { return result_; }
    int rowCount() const { return result_.rowCount(); }
    bool isEmpty() const { return result_.isEmpty(); }
    // Value of `column` in the first row (the common single-row read); throws when there is no row.
    const Value& first(QStringView column) const;

  private:
    friend class ReadAhead;
    void prepare();
    // Whether the rows read ahead are what open() would read now.
    bool aheadStillHolds() const;
    // Index of the parameter `name` (without the colon) in names_, -1 when there is none.
    qsizetype parameterIndex(QStringView name) const;

    Connection* connection_;
    QString sql_;
    bool blank_ = true; // the text holds nothing but white space
    QString positional_;
    QStringList names_;
    std::vector<Value> values_;
    // Per parameter: the value changed since it was last given to the statement (a statement keeps
    // its values from run to run, so an unchanged one is not given again). Bytes, not bits: read
    // and written on every run.
    std::vector<unsigned char> unsent_;
    qsizetype nextBind_ = 0; // where bind() looks first: after the parameter bound last
    std::unique_ptr<Statement> statement_;
    quint64 generation_ = 0; // connection generation that positional_ (and statement_) belong to
    ResultSet result_;
    bool open_ = false;
    ResultSet ahead_; // rows read ahead by a ReadAhead, valid while aheadRead_
    bool aheadRead_ = false;
};

// Selects that a routine opens one after another, with their values bound, and that depend on one
// another's rows only to decide whether to go on: read ahead together, on a server in one round trip
// (each still a read of its own, as if run alone), then opened in turn as before. A query's open()
// takes the rows read here when nothing was bound anew since; a query that could not be read here (a
// transaction open, a statement not prepared yet, a failure) runs at its open() as usual, and reports
// what fails there. What no open() took is dropped at the end of the scope: rows read ahead never
// outlive the routine that asked for them.
class ReadAhead {
  public:
    explicit ReadAhead(std::initializer_list<Query*> queries);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

  private:
    std::vector<Query*> queries_;
};

// Splits `sql` into the positional form of `dialect` and the parameter names in order of first use.
// Exposed for tests.
struct ParsedSql {
    QString positional;
    QStringList names;
};
ParsedSql parseNamedParameters(QStringView sql, const Dialect& dialect);

} // namespace db
