#include "plant.h"

#include "error.h"
#include "passwordhash.h"
#include "query.h"
#include "scripts.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDir>
#include <QThread>
#include <QFileInfo>

#include <memory>

#ifndef PESAGEM_ERP_SQLITE_EXTENSION_PATH
#define PESAGEM_ERP_SQLITE_EXTENSION_PATH ""
#endif

namespace erp {
namespace {

constexpr const char* kMainFileName = "plant.db";

constexpr const char* kCreateSchemaFileTable =
    "CREATE TABLE IF NOT EXISTS main.schema_file ("
    " schema_name TEXT PRIMARY KEY,"
    " file_name TEXT NOT NULL)";
constexpr const char* kInsertSchemaFile =
    "INSERT OR IGNORE INTO main.schema_file (schema_name, file_name) VALUES (?1, ?2)";
constexpr const char* kSchemaFiles = "SELECT schema_name, file_name FROM main.schema_file";
constexpr const char* kAttachedSchemas = "SELECT name FROM pragma_database_list";
constexpr const char* kAttach = "ATTACH DATABASE ?1 AS "; // + a schema name of schemaNames()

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

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct HandleCloser {
    void operator()(sqlite3* handle) const { sqlite3_close_v2(handle); }
};
using HandlePtr = std::unique_ptr<sqlite3, HandleCloser>;

[[noreturn]] void fail(sqlite3* handle) {
    throw db::Error(QString::fromUtf8(sqlite3_errmsg(handle)), QString::number(sqlite3_extended_errcode(handle)));
}

StatementPtr prepare(sqlite3* handle, const QByteArray& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail(handle);
    return StatementPtr(raw);
}

void bindText(sqlite3* handle, sqlite3_stmt* statement, int index, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    if (sqlite3_bind_text(statement, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(handle);
}

void runToEnd(sqlite3* handle, sqlite3_stmt* statement) {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE)
        fail(handle);
}

QString schemaFileName(const QString& schema) { return schema + QStringLiteral(".db"); }

// Creates an empty SQLite file when it does not exist, so that ATTACH finds it even when the
// connection was opened without the right to create files.
void ensureFile(const QString& path) {
    if (QFileInfo::exists(path))
        return;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    HandlePtr handle(raw);
    if (rc != SQLITE_OK)
        fail(raw);
    // An empty file is only a database once something is written to it.
    if (sqlite3_exec(raw, "PRAGMA user_version = 0", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(raw);
}

// Lists the schema files in main.schema_file and attaches those not attached yet.
void attachSchemaFiles(sqlite3* handle) {
    const char* mainPath = sqlite3_db_filename(handle, "main");
    if (!mainPath || !*mainPath)
        throw db::Error(QStringLiteral("The SQLite plant needs a main file on disk"));
    const QDir folder = QFileInfo(QString::fromUtf8(mainPath)).absoluteDir();

    if (sqlite3_exec(handle, kCreateSchemaFileTable, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(handle);
    {
        StatementPtr insert = prepare(handle, kInsertSchemaFile);
        for (const QString& schema : schemaNames()) {
            sqlite3_reset(insert.get());
            bindText(handle, insert.get(), 1, schema);
            bindText(handle, insert.get(), 2, schemaFileName(schema));
            runToEnd(handle, insert.get());
        }
    }

    QStringList attached;
    {
        StatementPtr list = prepare(handle, kAttachedSchemas);
        while (sqlite3_step(list.get()) == SQLITE_ROW)
            attached << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0))).toLower();
    }

    StatementPtr files = prepare(handle, kSchemaFiles);
    while (sqlite3_step(files.get()) == SQLITE_ROW) {
        const QString schema = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(files.get(), 0)));
        const QString file = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(files.get(), 1)));
        // Only the stand-in's own schema names are ever pasted into the ATTACH statement.
        if (!schemaNames().contains(schema) || attached.contains(schema))
            continue;
        const QString path = folder.absoluteFilePath(file);
        ensureFile(path);
        StatementPtr attach = prepare(handle, QByteArray(kAttach) + schema.toUtf8());
        bindText(handle, attach.get(), 1, path);
        runToEnd(handle, attach.get());
    }
}

void runScripts(db::Connection& connection) {
    db::Transaction transaction(connection);
    for (const QString& script : plantScripts(connection.backend()))
        connection.executeScript(script);
    transaction.commit();
}

} // namespace

const QStringList& schemaNames() {
    static const QStringList names{QStringLiteral("zelta"),     QStringLiteral("zelta_fis"), QStringLiteral("zelta_mat"),
                                   QStringLiteral("zelta_ven"), QStringLiteral("zelta_pcp"), QStringLiteral("zelta_pec"),
                                   QStringLiteral("zelta_rh")};
    return names;
}

void createPlant(db::Connection& connection) {
    if (connection.backend() == db::Backend::SQLite)
        attachSchemaFiles(static_cast<sqlite3*>(connection.nativeHandle()));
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

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(mainPath).constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    HandlePtr handle(raw);
    if (rc != SQLITE_OK)
        fail(raw);
    if (sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(raw);
    const std::unique_ptr<db::Connection> connection = db::Connection::adopt(raw);
    createPlant(*connection);
    return mainPath;
}

QString sqliteExtensionPath() {
    const QString configured = qEnvironmentVariable("PESAGEM_SQLITE_EXTENSION").trimmed();
    if (!configured.isEmpty())
        return QFileInfo(configured).absoluteFilePath();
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
    retryingRoleChanges([&] {
        db::Transaction transaction(admin);
        for (const QString& script : plantScripts(db::Backend::PostgreSQL))
            admin.executeScript(script);
        admin.executeScript(postgresGrantsScript());
        transaction.commit();
    });
}

void createLoginRole(db::Connection& admin, const QString& name, const QString& password) {
    if (admin.backend() != db::Backend::PostgreSQL)
        throw db::Error(QStringLiteral("createLoginRole needs a PostgreSQL connection"));
    // The server receives only the password's verifier, computed here: the clear password never
    // travels in a statement that the server could write to its log.
    char* verifier = PQencryptPasswordConn(static_cast<PGconn*>(admin.nativeHandle()), password.toUtf8().constData(),
                                           name.toUtf8().constData(), nullptr);
    if (!verifier)
        throw db::Error(QString::fromUtf8(PQerrorMessage(static_cast<PGconn*>(admin.nativeHandle()))).trimmed());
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
