#include "db/connection.h"
#include "db/logging.h"

#include "db/postgres_connection.h"
#include "db/sqlite_connection.h"

namespace db {

Q_LOGGING_CATEGORY(lcDb, "pesagem.db", QtWarningMsg)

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

namespace {

const QString kSavepoint = QStringLiteral("SAVEPOINT pesagem_bloco");
const QString kRollbackToSavepoint = QStringLiteral("ROLLBACK TO SAVEPOINT pesagem_bloco");
const QString kReleaseSavepoint = QStringLiteral("RELEASE SAVEPOINT pesagem_bloco");

} // namespace

Transaction::Transaction(Connection& connection, TransactionMode mode)
    : connection_(connection), nested_(connection.inTransaction()) {
    if (nested_)
        connection_.executeScript(kSavepoint);
    else
        connection_.begin(mode);
}

Transaction::~Transaction() {
    if (done_)
        return;
    try {
        rollback();
    } catch (...) {
        // The failure that ended the block is the one reported.
    }
}

void Transaction::commit() {
    // A commit that fails leaves the block to the destructor's rollback (SQLite keeps the transaction
    // open after a busy commit).
    connection_.executeScript(nested_ ? kReleaseSavepoint : QStringLiteral("COMMIT"));
    done_ = true;
}

void Transaction::rollback() {
    done_ = true;
    if (nested_) {
        // The enclosing transaction stays open and usable (on PostgreSQL also after a failed
        // statement), without the work of this block.
        connection_.executeScript(kRollbackToSavepoint);
        connection_.executeScript(kReleaseSavepoint);
    } else if (connection_.inTransaction()) {
        // Not open any more when the engine ended it by itself (a lost session, SQLite's own rollback).
        connection_.rollback();
    }
}

} // namespace db
