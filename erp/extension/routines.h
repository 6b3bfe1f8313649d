#pragma once

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3

namespace erp::sqlite {

// Registers the ERP routines on `db` (names schema__package__routine, lower case). Returns an
// SQLite result code; `error` receives a message on failure.
int registerRoutines(sqlite3* db, char** error);

} // namespace erp::sqlite
