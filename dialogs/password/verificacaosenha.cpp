#include "password/verificacaosenha.h"

#include "session/database.h"
#include "session/u_zelta.h"

namespace ui {
namespace {

const QString kServerName = QStringLiteral("SERVER NAME");
const QString kUserName = QStringLiteral("USER NAME");
const QString kPassword = QStringLiteral("PASSWORD");

} // namespace

VerificacaoSenha::VerificacaoSenha(Database& shared)
    : shared_(shared), Query1(shared.connection(), QString::fromLatin1(kQuery1)) {}

VerificacaoSenha::~VerificacaoSenha() = default;

QString VerificacaoSenha::usuarioBanco() {
    return UsuarioBanco(shared_);
}

db::Parameters VerificacaoSenha::parametrosLogin(const QString& usuario, const QString& senha) const {
    db::Parameters parameters = shared_.connectParameters();
    // The login names the shared connection's server explicitly, as its own step, whatever the
    // copied parameters hold.
    parameters.insert(kServerName, shared_.param(kServerName));
    parameters.insert(kUserName, usuario);
    parameters.insert(kPassword, senha);
    // Only what was typed may prove the user (see db::kPasswordCheck).
    parameters.insert(QString::fromLatin1(db::kPasswordCheck), QStringLiteral("1"));
    return parameters;
}

bool VerificacaoSenha::conecta(const QString& usuario, const QString& senha) noexcept {
    try {
        Query1.open();
        Query1.close();
        Database_Login.reset();
        // Without a user name a backend would fall back to an unauthenticated or operating-system
        // login; that is never a proof of the typed user.
        if (usuario.trimmed().isEmpty())
            return false;
        // An empty password proves nothing, and a client library may take it for "none given" and
        // look for one elsewhere (a password file, the environment).
        if (senha.isEmpty())
            return false;
        Database_Login = db::Connection::open(shared_.backend(), parametrosLogin(usuario, senha));
        // A server that let the user in without asking for the password (a trusting local rule)
        // proved nothing.
        if (!Database_Login->authenticatedByPassword())
            Database_Login.reset();
    } catch (...) {
        Database_Login.reset();
    }
    return Database_Login != nullptr;
}

} // namespace ui
