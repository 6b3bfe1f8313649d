/*
 * Builds a complete plant in the constructor and then hands out connections to it. Only the
 * members of the chosen backend are filled, so parameters() must branch on backend_ just as the
 * constructor does. The folder or scratch database is owned by the object, which therefore has to
 * outlive the sessions it gave out.
 */
#include "standin_plant.h"

#include "plant.h"

#include <QDir>

namespace erptest {

StandinPlant::StandinPlant(db::Backend backend) : backend_(backend) {
    if (backend_ == db::Backend::SQLite) {
        folder_ = std::make_unique<QTemporaryDir>();
        sqliteMain_ = erp::createSqlitePlant(QDir(folder_->path()).filePath(QStringLiteral("plant")));
        return;
    }
    scratch_ = std::make_unique<testsupport::ScratchDatabase>(db::Backend::PostgreSQL);
    const auto admin = scratch_->open();
    erp::createPostgresPlant(*admin);
    erp::createLoginRole(*admin, QStringLiteral("OPERADOR"), QStringLiteral("operador"));
    erp::createLoginRole(*admin, QStringLiteral("SUPERVISOR"), QStringLiteral("supervisor"));
}

StandinPlant::~StandinPlant() = default;

db::Parameters StandinPlant::parameters(const QString& user, const QString& password) const {
    db::Parameters p;
    if (backend_ == db::Backend::SQLite) {
        p[QStringLiteral("SERVER NAME")] = sqliteMain_;
        p[QStringLiteral("EXTENSION")] = erp::sqliteExtensionPath();
    } else {
        p = scratch_->parameters();
    }
    if (!user.isEmpty()) {
        p[QStringLiteral("USER NAME")] = user;
        p[QStringLiteral("PASSWORD")] = password;
    }
    return p;
}

// The demo passwords are the user names in lower case: "OPERADOR" gives "operador". An empty user
// adds neither entry.
std::unique_ptr<db::Connection> StandinPlant::session(const QString& user) const {
    return db::Connection::open(backend_, parameters(user, user.toLower()));
}

} // namespace erptest
