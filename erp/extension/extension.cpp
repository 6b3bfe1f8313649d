// Loadable SQLite extension with the ERP routines of the embedded plant.
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "erp/extension/routines.h"

extern "C" __attribute__((visibility("default"))) int
sqlite3_extension_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    SQLITE_EXTENSION_INIT2(api);
    return erp::sqlite::registerRoutines(db, error);
}

extern "C" __attribute__((visibility("default"))) int
sqlite3_zeltaerpsqlite_init(sqlite3* db, char** error, const sqlite3_api_routines* api) {
    return sqlite3_extension_init(db, error, api);
}
