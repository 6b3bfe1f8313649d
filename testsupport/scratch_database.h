#pragma once

#include "db/connection.h"

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

// Whether the tests were given a PostgreSQL cluster (environment PESAGEM_PG_ADMIN, a libpq
// connection string of a superuser).
bool postgresAvailable();
QString postgresAdminConnInfo();
// Whether the run demands PostgreSQL (PESAGEM_REQUIRE_PG=1, set by the project's test command).
bool postgresRequired();
const char* backendName(db::Backend backend);
// Name suffix of a test instantiated over the backends ("SQLite", "PostgreSQL").
std::string backendLabel(const ::testing::TestParamInfo<db::Backend>& info);
// A connection as the cluster's administrator, to its default database or to `database`.
std::unique_ptr<db::Connection> openPostgresAdmin(const QString& database = {});

// An empty database of its own for one test: an SQLite file in a temporary folder, or a new
// PostgreSQL database that is dropped at the end.
class ScratchDatabase {
  public:
    explicit ScratchDatabase(db::Backend backend, const QString& templateDatabase = {});
    virtual ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    db::Backend backend() const { return backend_; }
    // Parameters that open a connection of its own as the administrator (PostgreSQL) or without a
    // log-in (SQLite).
    db::Parameters parameters() const;
    std::unique_ptr<db::Connection> open() const;
    // PostgreSQL: the database's name; SQLite: the main file's path.
    const QString& name() const { return name_; }
    QString folder() const { return dir_.path(); }

  protected:
    void setSqliteMainFile(const QString& path) { name_ = path; }
    db::Parameters extraParameters_;

  private:
    db::Backend backend_;
    QTemporaryDir dir_;
    QString name_;
};

// gtest helper: the test body returns early with a skip when the backend is not available.
#define PESAGEM_REQUIRE_BACKEND(backend)                                                                     \
    do {                                                                                                     \
        if ((backend) == db::Backend::PostgreSQL && !testsupport::postgresAvailable()) {                     \
            if (testsupport::postgresRequired())                                                             \
                FAIL() << "PESAGEM_REQUIRE_PG is set but PESAGEM_PG_ADMIN is not";                           \
            GTEST_SKIP() << "PESAGEM_PG_ADMIN is not set: no PostgreSQL test cluster";                       \
        }                                                                                                    \
    } while (0)

} // namespace testsupport
