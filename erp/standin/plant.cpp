#include "erp/standin/plant.h"

#include "db/error.h"
#include "db/installlayout.h"
#include "db/query.h"
#include "db/sqlite_connection.h"
#include "erp/standin/passwordhash.h"
#include "erp/standin/scripts.h"

#include <libpq-fe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

#ifndef PESAGEM_ERP_SQLITE_EXTENSION_PATH
#define PESAGEM_ERP_SQLITE_EXTENSION_PATH ""
#endif

namespace erp {
namespace {

constexpr const char* kMainFileName = "plant.db";

constexpr const char* kCreateSchemaFileTable = "CREATE TABLE IF NOT EXISTS main.schema_file ("
                                               " schema_name TEXT PRIMARY KEY,"
                                               " file_name TEXT NOT NULL)";
constexpr const char* kInsertSchemaFile =
    "INSERT OR IGNORE INTO main.schema_file (schema_name, file_name) VALUES (:schema, :file)";
constexpr const char* kSchemaFiles = "SELECT schema_name, file_name FROM main.schema_file";
constexpr const char* kMainFile = "SELECT file FROM pragma_database_list WHERE name = 'main'";

constexpr const char* kRoleExists = "SELECT count(*) AS n FROM pg_roles WHERE rolname = :name";
constexpr const char* kCreateRoleDdl =
    "SELECT format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE zelta_user', :name::text, :password::text) AS ddl";
constexpr const char* kAlterRoleDdl =
    "SELECT format('ALTER ROLE %I LOGIN PASSWORD %L', :name::text, :password::text) "
    "    || CASE WHEN pg_has_role(:name::text::name, 'zelta_user', 'MEMBER') THEN '' "
    "            ELSE format('; GRANT zelta_user TO %I', :name::text) END AS ddl";

constexpr const char* kUpsertPassword =
    "INSERT INTO zelta.usuario_senha (usuario, sal, hash) VALUES (:usuario, :sal, :hash) "
    "ON CONFLICT (usuario) DO UPDATE SET sal = excluded.sal, hash = excluded.hash";

QString schemaFileName(const QString& schema) {
    return schema + QStringLiteral(".db");
}

// Creates an empty file when it does not exist: SQLite takes an empty file for an empty database,
// and ATTACH then finds it even on a connection opened without the right to create files.
void ensureFile(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw db::Error(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
}

// Lists the stand-in's schema files in main.schema_file, creates the missing ones beside the main
// file and attaches those not attached yet.
void attachSchemaFiles(db::Connection& connection) {
    db::Query mainFile(connection, QString::fromLatin1(kMainFile));
    mainFile.open();
    const QString mainPath = mainFile.isEmpty() ? QString() : mainFile.first(u"file").toString();
    if (mainPath.isEmpty())
        throw db::Error(QStringLiteral("The SQLite plant needs a main file on disk"));
    const QDir folder = QFileInfo(mainPath).absoluteDir();

    connection.executeScript(QString::fromLatin1(kCreateSchemaFileTable));
    db::Query insert(connection, QString::fromLatin1(kInsertSchemaFile));
    for (const QString& schema : schemaNames())
        insert.bind(u"schema", schema).bind(u"file", schemaFileName(schema)).exec();

    db::Query files(connection, QString::fromLatin1(kSchemaFiles));
    files.open();
    for (int r = 0; r < files.rowCount(); ++r)
        if (schemaNames().contains(files.result().at(r, 0).toString()))
            ensureFile(folder.absoluteFilePath(files.result().at(r, 1).toString()));
    db::SqliteConnection::attachSchemaFiles(static_cast<sqlite3*>(connection.nativeHandle()));
}

// The backend's schema, routine and seed scripts, then `extra` (when given), in one transaction.
void runScripts(db::Connection& connection, const QString& extra = {}) {
    db::Transaction transaction(connection);
    for (const QString& script : plantScripts(connection.backend()))
        connection.executeScript(script);
    if (!extra.isEmpty())
        connection.executeScript(extra);
    transaction.commit();
}

} // namespace

const QStringList& schemaNames() {
    static const QStringList names{QStringLiteral("zelta"),     QStringLiteral("zelta_fis"),
                                   QStringLiteral("zelta_mat"), QStringLiteral("zelta_ven"),
                                   QStringLiteral("zelta_pcp"), QStringLiteral("zelta_pec"),
                                   QStringLiteral("zelta_rh")};
    return names;
}

void createPlant(db::Connection& connection) {
    if (connection.backend() == db::Backend::SQLite)
        attachSchemaFiles(connection);
    runScripts(connection);
}

QString createSqlitePlant(const QString& folder) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        throw db::Error(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString mainPath = dir.absoluteFilePath(QString::fromLatin1(kMainFileName));
    if (QFileInfo::exists(mainPath))
        throw db::Error(QStringLiteral("A plant already exists in %1").arg(folder));
    for (const QString& schema : schemaNames()) {
        if (QFileInfo::exists(dir.absoluteFilePath(schemaFileName(schema))))
            throw db::Error(QStringLiteral("A plant already exists in %1").arg(folder));
    }

    ensureFile(mainPath);
    // A connection of the layer's own (foreign keys on), without the ERP extension.
    const std::unique_ptr<db::Connection> connection =
        db::Connection::open(db::Backend::SQLite, {{QStringLiteral("SERVER NAME"), mainPath}});
    createPlant(*connection);
    // Write-ahead logging in every file of the plant (kept by the files): a commit appends to the
    // log instead of rewriting pages through a rollback journal, and readers do not wait for a writer.
    // Set on the files the plant creates; a database handed over by a host keeps its own mode.
    connection->executeScript(QStringLiteral("PRAGMA main.journal_mode = WAL"));
    for (const QString& schema : schemaNames())
        connection->executeScript(QStringLiteral("PRAGMA %1.journal_mode = WAL").arg(schema));
    return mainPath;
}

QString sqliteExtensionPath() {
    const QString configured = qEnvironmentVariable("PESAGEM_SQLITE_EXTENSION").trimmed();
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
    const QString installed =
        install::installedLibraryFolder(reinterpret_cast<const void*>(&sqliteExtensionPath));
    if (!installed.isEmpty())
        return QDir(installed).filePath(QStringLiteral("zelta_erp_sqlite.so"));
    return QString::fromUtf8(PESAGEM_ERP_SQLITE_EXTENSION_PATH);
}

namespace {

// Roles and their memberships belong to the whole cluster, so plants made side by side (parallel
// tests, each in a database of its own) may change the same catalogue rows at once; PostgreSQL then
// refuses one of them ("tuple concurrently updated"). Advisory locks cannot prevent it: they are
// local to a database. The refused transaction is rolled back whole and simply tried again.
template <class F> void retryingRoleChanges(F&& work) {
    for (int attempt = 1;; ++attempt) {
        try {
            work();
            return;
        } catch (const db::Error& e) {
            // Concurrent update, serialization failure, deadlock, or a role created meanwhile.
            static const QStringList kCollisions{QStringLiteral("40001"), QStringLiteral("40P01"),
                                                 QStringLiteral("23505"), QStringLiteral("42710")};
            const bool collided =
                e.message().contains(QLatin1String("concurrently")) || kCollisions.contains(e.sqlState());
            if (!collided || attempt == 20)
                throw;
            QThread::msleep(static_cast<unsigned long>(10 * attempt));
        }
    }
}

} // namespace

void createPostgresPlant(db::Connection& admin) {
    if (admin.backend() != db::Backend::PostgreSQL)
        throw db::Error(QStringLiteral("createPostgresPlant needs a PostgreSQL connection"));
    retryingRoleChanges([&] { runScripts(admin, postgresGrantsScript()); });
}

void createLoginRole(db::Connection& admin, const QString& name, const QString& password) {
    if (admin.backend() != db::Backend::PostgreSQL)
        throw db::Error(QStringLiteral("createLoginRole needs a PostgreSQL connection"));
    // The server receives only the password's verifier, computed here: the clear password never
    // travels in a statement that the server could write to its log.
    char* verifier = PQencryptPasswordConn(static_cast<PGconn*>(admin.nativeHandle()),
                                           password.toUtf8().constData(), name.toUtf8().constData(), nullptr);
    if (!verifier)
        throw db::Error(
            QString::fromUtf8(PQerrorMessage(static_cast<PGconn*>(admin.nativeHandle()))).trimmed());
    const QString hashed = QString::fromLatin1(verifier);
    PQfreemem(verifier);
    const auto runDdl = [&](const char* builder) {
        db::Query ddl(admin, QString::fromLatin1(builder));
        ddl.bind(u"name", name);
        ddl.bind(u"password", hashed);
        ddl.open();
        admin.executeScript(ddl.first(u"ddl").toString());
    };
    retryingRoleChanges([&] {
        db::Transaction transaction(admin);
        db::Query exists(admin, QString::fromLatin1(kRoleExists));
        exists.bind(u"name", name);
        exists.open();
        runDdl(exists.first(u"n").toInt() == 0 ? kCreateRoleDdl : kAlterRoleDdl);
        transaction.commit();
    });
}

void setSqlitePassword(db::Connection& connection, const QString& user, const QString& password) {
    if (connection.backend() != db::Backend::SQLite)
        throw db::Error(QStringLiteral("setSqlitePassword needs an SQLite connection"));
    const QString salt = newPasswordSalt();
    db::Query upsert(connection, QString::fromLatin1(kUpsertPassword));
    upsert.bind(u"usuario", user.trimmed().toUpper());
    upsert.bind(u"sal", salt);
    upsert.bind(u"hash", passwordHash(salt, password));
    upsert.exec();
}

} // namespace erp
