#pragma once

#include "db/connection.h"

namespace db {

// SQLite backend. An embedded plant is a main file whose table schema_file(schema_name, file_name)
// lists the files attached under each schema's name (relative to the main file's folder); the
// ERP extension named by the "EXTENSION" parameter is loaded into every connection that opens
// itself.
class SqliteConnection final : public Connection {
  public:
    static std::unique_ptr<Connection> open(const Parameters& parameters);
    static std::unique_ptr<Connection> adopt(sqlite3* handle);
    ~SqliteConnection() override;

    void* nativeHandle() const override { return db_; }
    bool inTransaction() const override;
    bool authenticatedByPassword() const override { return loggedIn_; }
    void executeScript(const QString& script) override;
    std::unique_ptr<Statement> prepare(const QString& positionalSql) override;

    // Attaches the schema files listed in the main file; done by open(), exposed for hosts that
    // open a plant with sqlite3 directly.
    static void attachSchemaFiles(sqlite3* db);
    static void loadExtension(sqlite3* db, const QString& path);

    // The folder the "EXTENSION" parameter's file must lie in (links resolved): environment
    // PESAGEM_SQLITE_EXTENSION_DIR, else the package's library folder when this code runs from an
    // installation (install::installedLibraryFolder), else the folder the build puts the ERP extension in. An
    // extension named by the host's session rows or the settings runs code inside the station's
    // process: open() loads none from anywhere else.
    static QString extensionFolder();
    // `path` resolved when it lies in extensionFolder(); else throws Error naming it.
    static QString installedExtension(const QString& path);

  private:
    SqliteConnection(sqlite3* db, bool owns);
    sqlite3* db_;
    bool loggedIn_ = false;
};

} // namespace db
