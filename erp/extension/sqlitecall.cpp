/*
 * Wraps one prepared statement for the SQL functions and converts values between SQLite's UTF-8
 * and Qt types. A call is built from its SQL, bound, then stepped, and columns may be read only
 * after step has returned true. Failures to prepare or step are thrown as RoutineError with the
 * connection's message.
 */
#include "erp/extension/sqlitecall.h"

#include <cmath>

namespace erp::sqlite {

SqlCall::SqlCall(sqlite3* db, const char* sql) : db_(db) {
    // When this throws, the destructor does not run, but SQLite has left the statement null and
    // nothing needs to be finalized.
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        throw RoutineError(sqlite3_errmsg(db_));
}

SqlCall::~SqlCall() {
    sqlite3_finalize(stmt_);
}

SqlCall& SqlCall::bind(int index, qint64 value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
}

SqlCall& SqlCall::bind(int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because utf8 is gone when this
    // returns.
    sqlite3_bind_text(stmt_, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqlCall& SqlCall::bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
}

SqlCall& SqlCall::bindValue(int index, sqlite3_value* value) {
    sqlite3_bind_value(stmt_, index, value);
    return *this;
}

bool SqlCall::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw RoutineError(sqlite3_errmsg(db_));
}

qint64 SqlCall::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QString SqlCall::text(int column) const {
    // The text is fetched before its byte count, so that the count refers to the UTF-8 form. NULL
    // gives a null QString; isNull tells it from an empty text.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column)) : QString();
}

bool SqlCall::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

QString argText(sqlite3_value* value) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return data ? QString::fromUtf8(data, sqlite3_value_bytes(value)) : QString();
}

std::optional<qint64> argInteger(sqlite3_value* value) {
    // Numeric-looking text is classed as a number: '7.9' takes the float branch and gives 7, and
    // -7.9 gives -7.
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(value);
    case SQLITE_FLOAT:
        return static_cast<qint64>(std::trunc(sqlite3_value_double(value)));
    case SQLITE_NULL:
        return std::nullopt;
    // Reached by other text and by blobs; 'abc' fails to parse and gives empty, like NULL.
    default: {
        bool ok = false;
        const qint64 parsed = argText(value).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(parsed) : std::nullopt;
    }
    }
}

void resultText(sqlite3_context* context, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

} // namespace erp::sqlite
