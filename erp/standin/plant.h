#pragma once

#include "db/connection.h"

#include <QString>

// The ERP stand-in: schema, routines and seed of a small plant, for the demo and the tests.
namespace erp {

// Runs the schema, routine and seed scripts of the connection's backend on it, in one transaction.
// SQLite: the connection's main file gets the schema_file list and the schema files beside it are
// created and attached first (files already attached are used as they are). PostgreSQL: the schemas
// must not exist yet; routines are PL/pgSQL functions.
void createPlant(db::Connection& connection);

// Creates a new SQLite plant in `folder` (created when missing): the main file, one file per schema
// (every file in write-ahead-log mode) and the seed. Returns the main file's absolute path. Throws db::Error
// when a plant is already there.
QString createSqlitePlant(const QString& folder);

// Absolute path of the ERP extension for SQLite (zelta_erp_sqlite.so): the environment variable
// PESAGEM_SQLITE_EXTENSION when set, else the one in the package's library folder when this code runs
// from an installation, else the path the build produced.
QString sqliteExtensionPath();

// PostgreSQL, as a superuser: the role zelta_user (when missing), the plant (createPlant) and the
// role's privileges on every stand-in object.
void createPostgresPlant(db::Connection& admin);

// PostgreSQL, as a superuser: a login role `name` (created, or its password replaced when it exists)
// that is a member of zelta_user. The password reaches the server only as a quoted literal built
// by the server (format %L); name and password are never pasted into SQL unescaped.
void createLoginRole(db::Connection& admin, const QString& name, const QString& password);

// SQLite: stores the log-in judge's salted hash of `password` for `user` (upper case) in
// zelta.usuario_senha, replacing an earlier one.
void setSqlitePassword(db::Connection& connection, const QString& user, const QString& password);

// Names of the ERP schemas, in creation order.
const QStringList& schemaNames();

} // namespace erp
