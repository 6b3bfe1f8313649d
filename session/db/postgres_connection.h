#pragma once

#include "db/connection.h"

#include <memory>

namespace db {

struct PostgresSession;

// PostgreSQL backend over libpq. Parameters travel as text with their types (int8, float8,
// timestamp; text as unknown so that the server infers it), results are read as text. A statement
// run more than once is prepared on the server (once per session) and run by name. A lost session is
// replaced in place at the next statement, unless a transaction was open at the loss (see
// PostgresSession in the source and Connection::setAfterReset).
class PostgresConnection final : public Connection {
  public:
    static std::unique_ptr<Connection> open(const Parameters& parameters);
    static std::unique_ptr<Connection> adopt(pg_conn* handle);
    ~PostgresConnection() override;

    void* nativeHandle() const override { return conn_; }
    bool inTransaction() const override;
    bool authenticatedByPassword() const override;
    void executeScript(const QString& script) override;
    std::unique_ptr<Statement> prepare(const QString& positionalSql) override;
    std::vector<bool> runTogether(std::span<Statement* const> statements,
                                  std::span<ResultSet* const> results) override;
    void setAfterReset(std::function<void()> afterReset) override;

  private:
    PostgresConnection(pg_conn* conn, bool owns);
    // A connection that proves a typed password (parameter kPasswordCheck): see connection.h.
    static std::unique_ptr<Connection> openPasswordCheck(const Parameters& parameters);
    static std::unique_ptr<Connection> finishOpen(pg_conn* raw);
    pg_conn* conn_;
    std::shared_ptr<PostgresSession> session_;
};

// Whether a password check on the libpq connection string `serverName` would reach only this machine
// (Unix sockets, localhost, loopback addresses): the hosts it gives, else PGHOST/PGHOSTADDR; a
// service without a host given (named or PGSERVICE) counts as another machine.
bool passwordCheckIsLocal(const QString& serverName);

} // namespace db
