#pragma once

#include "db/dialect.h"
#include "db/resultset.h"
#include "db/value.h"

#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace db {

// Parameters of a connection that opens itself, by their BDE-style names:
//   "SERVER NAME"  SQLite: path of the plant's main file; PostgreSQL: a libpq connection string
//   "USER NAME", "PASSWORD"  the user to log in as (optional on SQLite)
//   "EXTENSION"    SQLite: the ERP extension to load into the connection (optional)
//   kPasswordCheck "1": the connection proves a typed password (PostgreSQL). It is refused without a
//                  user and a password; it uses only what was typed: never a password file, the
//                  PGPASSWORD variable or a service's password (the log-in keywords are given
//                  explicitly, passfile=/dev/null). When the server is not on this machine the
//                  password is never sent as cleartext or MD5: SCRAM bound to a TLS channel is
//                  required (channel_binding=require, sslmode at least require; with libpq 16 or
//                  later also require_auth=scram-sha-256).
using Parameters = QMap<QString, QString>;
inline constexpr const char* kPasswordCheck = "PASSWORD CHECK";

class Statement;

// One connection to the plant database. It either opened itself (and closes at destruction) or
// adopted a native handle of a host, which it never closes.
class Connection {
  public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    static std::unique_ptr<Connection> open(Backend backend, const Parameters& parameters);
    // Adopts a host's native handle of `backend` (an sqlite3* or a PGconn*), never closing it: the one
    // entry for code that holds a handle without the client library's headers. Throws on a null or
    // unusable handle.
    static std::unique_ptr<Connection> adopt(Backend backend, void* nativeHandle);
    static std::unique_ptr<Connection> adopt(sqlite3* handle);
    static std::unique_ptr<Connection> adopt(pg_conn* handle);

    Backend backend() const { return dialect().backend(); }
    virtual const Dialect& dialect() const { return *dialect_; }
    // Changes whenever the connection behind this object changes (a database object that is
    // re-attached to another handle or switched to another backend); queries of an older generation
    // parse their text for the dialect in force and prepare their statement again.
    virtual quint64 generation() const { return 0; }
    bool ownsHandle() const { return owns_; }
    virtual void* nativeHandle() const = 0;

    // Whether the server proved the user by a password when this connection logged in (the
    // PostgreSQL server asked for one; SQLite: the plant's log-in judge accepted it).
    virtual bool authenticatedByPassword() const = 0;

    void begin(TransactionMode mode = TransactionMode::Default);
    void commit();
    void rollback();
    virtual bool inTransaction() const = 0;

    // Runs a script of several statements without parameters (schema files, seeds).
    virtual void executeScript(const QString& script) = 0;

    // Prepared statement for `sql` whose parameters are already positional (see Query).
    // Parameter markers are the dialect's placeholder().
    virtual std::unique_ptr<Statement> prepare(const QString& positionalSql) = 0;

    // Runs `statements` (selects of this connection, their values given) one after another with as
    // few round trips as the backend allows, outside a transaction only, each one's rows into
    // `results` at the same place. Returns, per statement, whether it ran and succeeded here; one that
    // did not is for its caller to run again the usual way, which reports whatever fails. Each run is
    // a read of its own, as if run alone. By default none runs here (a local file gains nothing).
    virtual std::vector<bool> runTogether(std::span<Statement* const> statements,
                                          std::span<ResultSet* const> results) {
        (void)results;
        return std::vector<bool>(statements.size(), false);
    }

    // PostgreSQL: a connection whose session was lost (terminated by the server, server restarted,
    // network cut) gets a new session in place (PQreset: the same handle, a host's handle stays the
    // host's) at the next statement, when no transaction was open at the loss; `afterReset` then runs
    // on it (the log-in's set-up) before that statement. The statement that found the loss is never
    // run again. SQLite connections are never lost this way and ignore it.
    virtual void setAfterReset(std::function<void()> afterReset) { (void)afterReset; }

  protected:
    Connection(std::unique_ptr<Dialect> dialect, bool owns) : dialect_(std::move(dialect)), owns_(owns) {}

  private:
    std::unique_ptr<Dialect> dialect_;
    bool owns_;
};

// A backend statement: bind by position, run, collect the rows. A value stays bound for every run
// after, until that position is bound again (Query gives a statement only the values that changed).
class Statement {
  public:
    virtual ~Statement() = default;
    virtual void bind(int index, const Value& value) = 0; // 1-based
    // Runs the statement; fills `out` when given. Returns the number of rows changed.
    virtual qint64 execute(ResultSet* out) = 0;
};

// A block of statements that stand or fall together, ended only by whoever began it: a transaction
// of its own when the connection has none open, or else a savepoint inside the one that is open (the
// host's on its handle, or another routine's), which it leaves open. Rolls back at destruction unless
// committed or rolled back before.
class Transaction {
  public:
    explicit Transaction(Connection& connection, TransactionMode mode = TransactionMode::Default);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // Commits its own transaction, or releases its savepoint (its work stays in the enclosing one).
    void commit();
    // Rolls back its own transaction, or the work done since its savepoint.
    void rollback();
    // Whether it runs inside a transaction it did not begin.
    bool nested() const { return nested_; }

  private:
    Connection& connection_;
    bool nested_;
    bool done_ = false;
};

} // namespace db
