/*
 * Opens the host's connection to its plant and prepares what the library reads from it. A database
 * given in the options selects PostgreSQL; otherwise the embedded SQLite plant is used and created
 * first if its main file is missing. Once connected, writeSessionRows() stores how to reach the
 * same plant and setSessionCompany() selects the company. withoutSecrets() works on text alone and
 * makes a connection string fit to be stored or shown.
 */
#include "host/app/host_database.h"

#include "db/query.h"
#include "erp/standin/plant.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <libpq-fe.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const QString kInsertSessionRow =
    QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values (:name, :value, :ordem)");
const QString kSessionMarker = QStringLiteral("*BDE*");

} // namespace

std::unique_ptr<db::Connection> openHostDatabase(const HostOptions& options) {
    if (!options.database.isEmpty()) {
        return db::Connection::open(db::Backend::PostgreSQL,
                                    {{QStringLiteral("SERVER NAME"), options.database},
                                     {QStringLiteral("USER NAME"), options.user},
                                     {QStringLiteral("PASSWORD"), options.password}});
    }
    const QString mainFile = QDir(options.plantDir).filePath(QStringLiteral("plant.db"));
    // Only the main file decides whether a plant exists. It is created before the connection is
    // opened, because the log-in below already needs its users.
    if (!QFileInfo::exists(mainFile)) {
        std::fprintf(stderr, "Creating the demo plant in %s\n", qPrintable(options.plantDir));
        erp::createSqlitePlant(options.plantDir);
        // The seed's dates are relative to this day; the demo command reads it to know the plant's age.
        QFile seeded(QDir(options.plantDir).filePath(QStringLiteral("seeded-on")));
        if (seeded.open(QIODevice::WriteOnly | QIODevice::Truncate))
            seeded.write(QDate::currentDate().toString(Qt::ISODate).toLatin1() + '\n');
    }
    return db::Connection::open(db::Backend::SQLite,
                                {{QStringLiteral("SERVER NAME"), mainFile},
                                 {QStringLiteral("EXTENSION"), erp::sqliteExtensionPath()},
                                 {QStringLiteral("USER NAME"), options.user},
                                 {QStringLiteral("PASSWORD"), options.password}});
}

void writeSessionRows(db::Connection& connection, const HostOptions& options, const QString& serverName) {
    std::vector<std::pair<QString, QString>> rows = {
        {QStringLiteral("SERVER NAME"), serverName},
        {QStringLiteral("USER NAME"), options.user},
        {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
        {QStringLiteral("LANGUAGE"), QString::number(options.language)},
    };
    // An SQLite plant's routines live in the ERP extension: part of how to connect to it.
    if (connection.backend() == db::Backend::SQLite)
        rows.emplace_back(QStringLiteral("EXTENSION"), erp::sqliteExtensionPath());
    db::Query insert(connection, kInsertSessionRow);
    // The rows are numbered from 1 in the order of the list. The first is "*BDE*SERVER NAME" with
    // 1; on SQLite "*BDE*EXTENSION" comes last with 5.
    int order = 1;
    for (const auto& [name, value] : rows)
        insert.bind(u"name", kSessionMarker + name).bind(u"value", value).bind(u"ordem", order++).exec();
}

QString withoutSecrets(const QString& conninfo) {
    char* error = nullptr;
    // Accepts both the keyword form and a URI, and the result is always written in the keyword
    // form. On failure it returns null and may leave a message that has to be freed.
    PQconninfoOption* options = PQconninfoParse(conninfo.toUtf8().constData(), &error);
    if (!options) {
        PQfreemem(error);
        return {}; // not a connection string: write nothing of it
    }
    QStringList kept;
    for (PQconninfoOption* o = options; o->keyword; ++o) {
        // The parser lists every keyword libpq knows, with a null value for those the string does
        // not set.
        if (!o->val || std::strcmp(o->keyword, "password") == 0 ||
            std::strcmp(o->keyword, "sslpassword") == 0)
            continue;
        QString value = QString::fromUtf8(o->val);
        // Backslashes must be doubled before quotes are escaped. "it's" becomes "it\'s"; in the
        // other order the new backslash would be doubled too and the quote would end the value
        // early.
        value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('\''), QStringLiteral("\\'"));
        kept << QString::fromUtf8(o->keyword) + QStringLiteral("='") + value + QLatin1Char('\'');
    }
    PQconninfoFree(options);
    return kept.join(QLatin1Char(' '));
}

void setSessionCompany(db::Connection& connection, int company) {
    // The dialect writes the call, so the same procedure name serves both backends.
    db::Query q(connection, connection.dialect().procedureCall(u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa"));
    q.bind(u"empresa", company);
    q.exec();
}
