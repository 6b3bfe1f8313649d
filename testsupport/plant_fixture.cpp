/*
 * Builds the seeded database a test runs on and the log-ins to it. For PostgreSQL, a template is
 * built once for a given day and set of scripts, under an advisory lock, and the base class then
 * clones it under a name of its own. For SQLite, the base class makes its scratch file first, and
 * the constructor then points the object at a newly created plant file instead. moveSeedDays
 * stands apart: it shifts the dates of a plant that already exists.
 */
#include "testsupport/plant_fixture.h"

#include "db/error.h"
#include "db/query.h"

#include "erp/standin/plant.h" // the ERP stand-in
#include "erp/standin/scripts.h"

#include <QCryptographicHash>
#include <QDate>

namespace testsupport {
namespace {

// The template plant is named after the day (its seed is relative to the day it was made) and the
// stand-in's scripts, so a long-lived server never hands out a stale plant.
QString templateName() {
    // The longest name built from this is 44 characters (14 of prefix, 8 of date, an underscore,
    // 12 hex digits, 9 of "_building"), under PostgreSQL's limit of 63 bytes, beyond which names
    // are cut.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString& script : erp::plantScripts(db::Backend::PostgreSQL))
        hash.addData(script.toUtf8());
    hash.addData(erp::postgresGrantsScript().toUtf8());
    return QStringLiteral("pesagem_plant_%1_%2")
        .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")),
             QString::fromLatin1(hash.result().toHex().left(12)));
}

bool databaseExists(db::Connection& c, const QString& name) {
    db::Query q(c, QStringLiteral("select 1 from pg_database where datname = :name"));
    q.bind(u"name", name);
    q.open();
    return !q.isEmpty();
}

// Creates the template plant once per cluster.
QString templatePlant() {
    const QString kTemplate = templateName();
    const QString kBuilding = kTemplate + QStringLiteral("_building");
    auto c = openPostgresAdmin();
    // The lock belongs to this session, so the same connection must take and release it. Advisory
    // locks are also local to one database, which is why callers must lock through the
    // administrator's default one. The existence check comes after it, or two tests could both
    // start building.
    c->executeScript(QStringLiteral("select pg_advisory_lock(4242001)"));
    try {
        if (!databaseExists(*c, kTemplate)) {
            // A build that broke off leaves its "_building" database behind; it is dropped before
            // starting again. The name goes in unquoted here but is quoted when cloned, so it has
            // to stay lower case, as PostgreSQL folds unquoted names.
            c->executeScript(QStringLiteral("DROP DATABASE IF EXISTS ") + kBuilding);
            c->executeScript(QStringLiteral("CREATE DATABASE ") + kBuilding);
            {
                // The inner block closes this connection before the rename below, which PostgreSQL
                // refuses while a session is connected to the database.
                auto building = openPostgresAdmin(kBuilding);
                erp::createPostgresPlant(*building);
            }
            // Roles belong to the whole cluster, so clones need no copy of them. Creating them
            // before the rename means that a template under its final name has its log-ins too.
            erp::createLoginRole(*c, QLatin1String(Plant::kOperator),
                                 QLatin1String(Plant::kOperatorPassword));
            erp::createLoginRole(*c, QLatin1String(Plant::kSupervisor),
                                 QLatin1String(Plant::kSupervisorPassword));
            // The rename comes last, so databaseExists finds the final name only once the build
            // has completed.
            c->executeScript(QStringLiteral("ALTER DATABASE ") + kBuilding + QStringLiteral(" RENAME TO ") +
                             kTemplate);
        }
    } catch (...) {
        c->executeScript(QStringLiteral("select pg_advisory_unlock(4242001)"));
        throw;
    }
    c->executeScript(QStringLiteral("select pg_advisory_unlock(4242001)"));
    return kTemplate;
}

QString templateFor(db::Backend backend) {
    return backend == db::Backend::PostgreSQL ? templatePlant() : QString();
}

} // namespace

Plant::Plant(db::Backend backend) : ScratchDatabase(backend, templateFor(backend)) {
    if (backend == db::Backend::SQLite) {
        // parameters() reads name_ and extraParameters_ at each call, so connections opened after
        // this constructor use the plant file and load the extension.
        setSqliteMainFile(erp::createSqlitePlant(folder() + QStringLiteral("/plant")));
        extraParameters_.insert(QStringLiteral("EXTENSION"), erp::sqliteExtensionPath());
    }
}

QString Plant::tcpServer() const {
    return QStringLiteral("host=%1 port=%2 dbname=%3")
        .arg(qEnvironmentVariable("PESAGEM_PG_HOST", QStringLiteral("127.0.0.1")),
             qEnvironmentVariable("PESAGEM_PG_PORT", QStringLiteral("5432")), name());
}

db::Parameters Plant::parametersFor(const QString& user, const QString& password) const {
    db::Parameters p = parameters();
    if (backend() == db::Backend::PostgreSQL)
        p[QStringLiteral("SERVER NAME")] = tcpServer();
    p[QStringLiteral("USER NAME")] = user;
    p[QStringLiteral("PASSWORD")] = password;
    return p;
}

std::unique_ptr<db::Connection> Plant::openAs(const QString& user, const QString& password) const {
    return db::Connection::open(backend(), parametersFor(user, password));
}

void moveSeedDays(db::Connection& admin, const QDate& yesterday) {
    db::Query lote(admin, QStringLiteral("select data from zelta_pec.lote_abate where id_lote_abate = 1"));
    lote.open();
    // Lot 1 marks the seed's yesterday. If it lies on the 10th and `yesterday` is the 4th, the
    // shift is -6, and a weighing checked on the 11th moves to the 5th.
    const qint64 shift = lote.first(u"data").toDateTime().date().daysTo(yesterday);
    struct Column {
        const char* table;
        const char* key;
        const char* column;
    };
    static const Column kColumns[] = {
        {"zelta_pec.lote_abate", "id_lote_abate", "data"},
        {"zelta_pec.registro_abate", "id_registro_abate", "data_abate"},
        {"zelta_pec.carcaca_pesagem_conferencia", "id_carcaca_pesagem_conferencia", "data_conferencia"},
    };
    for (const Column& c : kColumns) {
        const QString table = QString::fromLatin1(c.table);
        const QString key = QString::fromLatin1(c.key);
        const QString column = QString::fromLatin1(c.column);
        db::Query rows(admin, QStringLiteral("select %1, %2 from %3").arg(key, column, table));
        rows.open();
        db::Query update(admin,
                         QStringLiteral("update %1 set %2 = :data where %3 = :id").arg(table, column, key));
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QDateTime old = rows.result().at(r, 1).toDateTime();
            // A row without a usable date keeps what it has.
            if (!old.isValid())
                continue;
            update.bind(u"data", old.addDays(shift)).bind(u"id", rows.result().at(r, 0));
            update.exec();
        }
    }
}

} // namespace testsupport
