#pragma once

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3

namespace erp::sqlite {

struct SessionState;

// Registers the ERP routines of label production on `db`, sharing the connection's `state`.
// Returns an SQLite result code; `error` receives a message on failure.
int registerLabelRoutines(sqlite3* db, SessionState* state, char** error);

} // namespace erp::sqlite
