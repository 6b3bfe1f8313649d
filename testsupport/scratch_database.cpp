/*
 * Creates a database for one test and supplies the parameters to connect to it. For PostgreSQL,
 * the constructor and the destructor each open a brief administrator connection to create and drop
 * a randomly named database. For SQLite, the scratch file lies in a temporary folder that goes
 * with the object.
 */
#include "testsupport/scratch_database.h"

#include "db/error.h"
#include "db/query.h"

#include <QDir>
#include <QUuid>

#include <sqlite3.h>

namespace testsupport {

bool postgresAvailable() {
    return !postgresAdminConnInfo().isEmpty();
}

bool postgresRequired() {
    return qEnvironmentVariableIntValue("PESAGEM_REQUIRE_PG") == 1;
}

QString postgresAdminConnInfo() {
    return qEnvironmentVariable("PESAGEM_PG_ADMIN");
}

const char* backendName(db::Backend backend) {
    return backend == db::Backend::PostgreSQL ? "PostgreSQL" : "SQLite";
}

std::string backendLabel(const ::testing::TestParamInfo<db::Backend>& info) {
    return backendName(info.param);
}

std::unique_ptr<db::Connection> openPostgresAdmin(const QString& database) {
    QString info = postgresAdminConnInfo();
    // libpq lets the last of repeated settings win, so this overrides a dbname already in the
    // string, which has to be in keyword=value form.
    if (!database.isEmpty())
        info += QStringLiteral(" dbname=") + database;
    return db::Connection::open(db::Backend::PostgreSQL, {{QStringLiteral("SERVER NAME"), info}});
}

namespace {

QString quotedIdentifier(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

ScratchDatabase::ScratchDatabase(db::Backend backend, const QString& templateDatabase) : backend_(backend) {
    if (backend_ == db::Backend::SQLite) {
        name_ = QDir(dir_.path()).filePath(QStringLiteral("test.sqlite"));
        sqlite3* raw = nullptr;
        sqlite3_open_v2(QFile::encodeName(name_).constData(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite can return a handle even when opening fails, and closing a null one does nothing.
        sqlite3_close(raw);
        return;
    }
    if (!postgresAvailable())
        throw db::Error(QStringLiteral("PESAGEM_PG_ADMIN is not set"));
    // Names are generated here, never taken from input.
    name_ = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(20);
    auto admin = openPostgresAdmin();
    QString sql = QStringLiteral("CREATE DATABASE ") + quotedIdentifier(name_);
    // PostgreSQL refuses to copy a template while other sessions are connected to it.
    if (!templateDatabase.isEmpty())
        sql += QStringLiteral(" TEMPLATE ") + quotedIdentifier(templateDatabase);
    admin->executeScript(sql);
}

ScratchDatabase::~ScratchDatabase() {
    if (backend_ != db::Backend::PostgreSQL || name_.isEmpty())
        return;
    // An exception leaving a destructor would end the program, so a failed drop just leaves the
    // database in the cluster. FORCE disconnects sessions the test still has open, which would
    // otherwise block the drop.
    try {
        auto admin = openPostgresAdmin();
        admin->executeScript(QStringLiteral("DROP DATABASE IF EXISTS ") + quotedIdentifier(name_) +
                             QStringLiteral(" WITH (FORCE)"));
    } catch (...) {
    }
}

db::Parameters ScratchDatabase::parameters() const {
    db::Parameters p = extraParameters_;
    if (backend_ == db::Backend::SQLite) {
        p[QStringLiteral("SERVER NAME")] = name_;
        return p;
    }
    p[QStringLiteral("SERVER NAME")] = postgresAdminConnInfo() + QStringLiteral(" dbname=") + name_;
    return p;
}

std::unique_ptr<db::Connection> ScratchDatabase::open() const {
    return db::Connection::open(backend_, parameters());
}

} // namespace testsupport
