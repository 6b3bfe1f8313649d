#pragma once

#include "db/connection.h"
#include "host/app/host_options.h"

#include <memory>

// The host's own connection to the plant: the embedded SQLite plant (created with the stand-in's
// demo seed on first run) or a PostgreSQL server. Logs in as the given user.
std::unique_ptr<db::Connection> openHostDatabase(const HostOptions& options);

// Writes the host's connection parameters as session rows for DBSync: server, user, company and
// language. The password is not written: the library works on the host's open connection.
void writeSessionRows(db::Connection& connection, const HostOptions& options, const QString& serverName);

// A libpq connection string without its password (and other secrets), to be written where others
// can read it.
QString withoutSecrets(const QString& conninfo);

// Makes `company` the session's current company.
void setSessionCompany(db::Connection& connection, int company);
