/*
 * Reads the SQL scripts embedded as Qt resources and returns their text in run order; one that
 * cannot be opened throws db::Error instead of leaving a gap in the list.
 */
#include "erp/standin/scripts.h"

#include "db/error.h"

#include <QFile>

namespace erp {
namespace {

QString resource(const QString& name) {
    QFile file(QStringLiteral(":/erp/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw db::Error(QStringLiteral("ERP stand-in script %1 is missing from the build").arg(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

QStringList plantScripts(db::Backend backend) {
    if (backend == db::Backend::PostgreSQL)
        return {resource(QStringLiteral("postgresql/schema.sql")),
                resource(QStringLiteral("postgresql/routines.sql")),
                resource(QStringLiteral("postgresql/labels.sql")),
                resource(QStringLiteral("postgresql/seed.sql")),
                resource(QStringLiteral("postgresql/seed_postgresql.sql"))};
    return {resource(QStringLiteral("sqlite/schema.sql")), resource(QStringLiteral("sqlite/labels.sql")),
            resource(QStringLiteral("sqlite/seed.sql")), resource(QStringLiteral("sqlite/seed_sqlite.sql"))};
}

// Not part of plantScripts: createPostgresPlant hands it to runScripts as the extra script, which
// runs last in the same transaction, once the objects exist.
QString postgresGrantsScript() {
    return resource(QStringLiteral("postgresql/grants.sql"));
}

} // namespace erp
