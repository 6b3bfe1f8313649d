#include "connection.h"

#include "postgres_connection.h"
#include "sqlite_connection.h"

namespace db {

std::unique_ptr<Connection> Connection::open(Backend backend, const Parameters& parameters) {
    if (backend == Backend::PostgreSQL)
        return PostgresConnection::open(parameters);
    return SqliteConnection::open(parameters);
}

std::unique_ptr<Connection> Connection::adopt(Backend backend, void* nativeHandle) {
    if (backend == Backend::PostgreSQL)
        return PostgresConnection::adopt(static_cast<pg_conn*>(nativeHandle));
    return SqliteConnection::adopt(static_cast<sqlite3*>(nativeHandle));
}

std::unique_ptr<Connection> Connection::adopt(sqlite3* handle) {
    return SqliteConnection::adopt(handle);
}
std::unique_ptr<Connection> Connection::adopt(pg_conn* handle) {
    return PostgresConnection::adopt(handle);
}

void Connection::begin(TransactionMode mode) {
    executeScript(dialect().beginTransaction(mode));
}
void Connection::commit() {
    executeScript(QStringLiteral("COMMIT"));
}
void Connection::rollback() {
    executeScript(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Connection& connection, TransactionMode mode) : connection_(connection) {
    connection_.begin(mode);
}

Transaction::~Transaction() {
    if (!done_ && connection_.inTransaction()) {
        try {
            connection_.rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    connection_.commit();
    done_ = true;
}

} // namespace db
