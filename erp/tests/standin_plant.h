#pragma once

#include "connection.h"
#include "scratch_database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace erptest {

// A fresh stand-in plant on one backend, with sessions of the seed users.
// SQLite: a new plant in a temporary folder, sessions load the ERP extension and log in through
// its judge. PostgreSQL: a scratch database of the test cluster (PESAGEM_PG_ADMIN) with the plant,
// sessions log in as login roles that are members of zelta_user.
class StandinPlant {
public:
    explicit StandinPlant(db::Backend backend);
    ~StandinPlant();
    StandinPlant(const StandinPlant&) = delete;
    StandinPlant& operator=(const StandinPlant&) = delete;

    db::Backend backend() const { return backend_; }
    // A session of `user` with the demo password ("operador", "supervisor"), or of the
    // administrator (PostgreSQL) / without a log-in (SQLite) when `user` is empty.
    std::unique_ptr<db::Connection> session(const QString& user = {}) const;
    db::Parameters parameters(const QString& user, const QString& password) const;
    const QString& sqliteMainFile() const { return sqliteMain_; }

private:
    db::Backend backend_;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<testsupport::ScratchDatabase> scratch_;
    QString sqliteMain_;
};

} // namespace erptest
