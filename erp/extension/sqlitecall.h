#pragma once

#include <sqlite3ext.h>

#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <vector>

SQLITE_EXTENSION_INIT3

namespace erp::sqlite {

// Failure of a statement run by a routine; its text becomes the SQL function's error.
class RoutineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// One statement that a routine runs on its own connection, finalized at destruction.
class SqlCall {
  public:
    SqlCall(sqlite3* db, const char* sql);
    ~SqlCall();
    SqlCall(const SqlCall&) = delete;
    SqlCall& operator=(const SqlCall&) = delete;

    SqlCall& bind(int index, qint64 value);
    SqlCall& bind(int index, const QString& value);
    SqlCall& bindNull(int index);
    // The argument of an SQL function as it came (type kept).
    SqlCall& bindValue(int index, sqlite3_value* value);
    // Steps once: true when a row is available.
    bool step();
    void run() {
        while (step()) {
        }
    }
    qint64 integer(int column) const;
    QString text(int column) const;
    bool isNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// Argument helpers of SQL functions.
QString argText(sqlite3_value* value);
std::optional<qint64> argInteger(sqlite3_value* value); // empty for NULL; numbers truncated
void resultText(sqlite3_context* context, const QString& text);

} // namespace erp::sqlite
