#pragma once

#include "db/connection.h"
#include "db/query.h"

#include <QString>

#include <memory>

class Database;

namespace ui {

// Proves a user name and password by opening a second connection to the shared database under
// that user: the database is the judge. Nothing here stores, compares, logs or reports a password.
class VerificacaoSenha {
  public:
    // Keeps the shared connection open and its parameters complete before a check.
    static constexpr const char* kQuery1 = "SELECT /*PRG #4760*/ 'X' DUMMY {dual}";

    explicit VerificacaoSenha(Database& shared);
    ~VerificacaoSenha();
    VerificacaoSenha(const VerificacaoSenha&) = delete;
    VerificacaoSenha& operator=(const VerificacaoSenha&) = delete;

    // The user of the shared connection (UsuarioBanco).
    QString usuarioBanco();

    // Drops any earlier login, then connects Database_Login as `usuario` with `senha` on the shared
    // connection's parameters (server copied, user and password replaced). Every failure (wrong
    // password, unknown or empty user, empty password, unreachable server, shared connection down)
    // gives false and leaves it disconnected; nothing is thrown. An empty password is refused before
    // any connection; the check's connection carries db::kPasswordCheck, so that on PostgreSQL no
    // password file, environment variable or service stands in for the typed password, and a
    // server on another machine must prove itself by SCRAM over TLS before the password is sent.
    bool conecta(const QString& usuario, const QString& senha) noexcept;

    bool conectado() const { return Database_Login != nullptr; }
    // The login connection of the last successful check (open until the next check or the end of
    // this object), or nullptr.
    db::Connection* conexaoLogin() const { return Database_Login.get(); }
    void desconecta() { Database_Login.reset(); }

    // The parameters a check opens with (exposed for tests; holds the password, never log it).
    db::Parameters parametrosLogin(const QString& usuario, const QString& senha) const;

  private:
    Database& shared_;
    db::Query Query1;
    std::unique_ptr<db::Connection> Database_Login;
};

} // namespace ui
