#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// The library's database object: a name that queries are bound to ("Data_Base"), a BDE-style
// parameter list, and a connection that is either a host's adopted handle or one it opened itself
// with its parameter list. connection() is stable for the object's lifetime: queries made on it keep
// working across re-attachments (they are prepared again on the new connection).
//
// Threads: the object may be used by the screen thread and by label generation threads. Every
// prepare, bind, execute and statement release going through connection(), and every change of the
// connection behind it, holds one recursive lock of the object, so two threads never use the session
// at the same moment. A block of several statements that must not be entered by another thread (a
// transaction, a read followed by a write) holds exclusivo() for its whole length.
//
// Transactions and the lock: a transaction begun through connection() (begin(), db::Transaction)
// holds the lock by itself, for the thread that began it, until the transaction ends, however it
// ends: its commit or rollback, a statement after which the engine no longer has it open (SQLite
// rolling back by itself after BUSY, FULL or IOERR), or the connection going (close, another handle).
// A PostgreSQL transaction lost with its session stays open for its owner until the owner ends it
// (db::Transaction does, by its rollback or destructor): see db::Connection::setAfterReset. Each
// statement and script run through connection(), and each inTransaction() asked of it, looks at the
// engine's state afterwards and gives the lock back once no transaction is open; the statement that
// found the connection lost raises its error. One
// the host opened on its handle does not hold the lock. Whoever holds that lock, or has a transaction
// open, never waits for the screen thread (no blocking hand-over, no message): the screen thread may
// be waiting for the same lock.
class Database {
  public:
    explicit Database(QString databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return name_; }

    // Parameter list, one "NAME=value" line per parameter, in order.
    const QStringList& params() const { return params_; }
    void setParams(const QStringList& lines) { params_ = lines; }
    // Value of parameter `name` (names match without regard to case); empty when missing.
    QString param(const QString& name) const;
    void setParam(const QString& name, const QString& value);

    // Backend of a log-in of its own; an adopted handle brings its own kind.
    db::Backend backend() const { return backend_; }
    void setBackend(db::Backend backend);
    // SQLite: the ERP extension every connection of its own loads.
    void setSqliteExtension(const QString& path) { sqliteExtension_ = path; }

    // Adopts a host's handle (never closed by this object) or lets it go.
    void setHandle(db::Backend backend, void* nativeHandle);
    void clearHandle();
    bool hasHandle() const { return adopted_; }
    bool connected() const { return active_ != nullptr; }
    // Closes a connection of its own, or detaches from the host's handle.
    void close();

    // Runs after each log-in of its own (never after adopting a handle), and on the new session a
    // lost PostgreSQL session is replaced with in place, its own or the host's handle's (see
    // db::Connection::setAfterReset): the library sets that session up as it sets up its own log-ins.
    std::function<void(Database&)> afterConnect;

    // The connection to run queries on; a query on a detached object makes it log in by itself.
    db::Connection& connection();
    // Parameters that open a connection of its own to the same database: the parameter list as a map,
    // plus, for SQLite, the extension setting when the list names none.
    db::Parameters connectParameters() const;

    // Holds the session for this thread until the lock is released (recursive: statements run by the
    // same thread meanwhile go through).
    std::unique_lock<std::recursive_mutex> exclusivo() { return std::unique_lock(shared_->mutex); }

  private:
    class Link;
    class SerialisedStatement;
    struct Shared {
        std::recursive_mutex mutex;
        Database* owner = nullptr; // under the lock; null once the object is gone
    };
    db::Connection& active();
    void replace(std::unique_ptr<db::Connection> next, bool adopted);
    // Under the lock: whether the connection in use has a transaction open.
    bool transactionOpen() const;
    // Under the lock, after a statement or script (ended well or not): takes the lock once more when a
    // transaction began (it was not open `before`), gives that back when the transaction is over.
    void followTransaction(bool before);

    QString name_;
    QStringList params_;
    db::Backend backend_ = db::Backend::SQLite;
    QString sqliteExtension_;
    std::unique_ptr<db::Connection> active_;
    bool adopted_ = false;
    bool connecting_ = false;
    std::atomic<quint64> generation_ = 1;
    // The lock and the way back to this object, shared with the statements handed out, which may
    // outlive the object.
    std::shared_ptr<Shared> shared_;
    bool holdingTransaction_ = false; // under the lock
    std::unique_ptr<Link> link_;
};
