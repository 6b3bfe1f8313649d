/* Carcass weighing check: the library's interface for host applications.
 *
 * Calling order:
 *   1. load the library (dlopen): it creates its shared objects, and its own Qt application object
 *      when the process has none;
 *   2. write the connection parameters as session rows (table zelta.zelta_session: NAME = "*BDE*" +
 *      parameter name, C_VALUE = value, N_VALUE = order), then call DBSync with the database handle;
 *      DBSync may be called again later to re-attach;
 *   3. call Ex_F_PesagemConferenciaCarcaca each time the operator opens the screen;
 *   4. call LibExit once, with no screen of the library open, before unloading the library.
 *
 * The exports return nothing. An error inside an export is shown to the operator by the library's
 * error handling and ends that export; the host's process and connection are left as they were.
 */
#ifndef PESAGEM_H
#define PESAGEM_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Kind of the native handle passed to DBSync. */
enum PesagemBackend {
    PESAGEM_BACKEND_SQLITE = 1,    /* native: sqlite3*  */
    PESAGEM_BACKEND_POSTGRESQL = 2 /* native: PGconn*   */
};

/* The host's open database connection. The library works on it and never closes it. */
typedef struct PesagemDatabaseHandle {
    int32_t backend; /* enum PesagemBackend */
    void* native;
} PesagemDatabaseHandle;

/* Attaches the library to the host's connection and session rows, installs the error handler and
 * sets the screen language. The first and third arguments are reserved and ignored. */
void DBSync(int32_t reserved1, const PesagemDatabaseHandle* handle, int32_t reserved2);

/* Opens the carcass weighing check list. modal: low byte 0 = non-modal, any other value = modal.
 * The first argument is reserved and ignored. */
void Ex_F_PesagemConferenciaCarcaca(int32_t reserved, int32_t modal);

/* Frees the library's shared objects. */
void LibExit(void);

typedef void (*PesagemDBSyncFn)(int32_t, const PesagemDatabaseHandle*, int32_t);
typedef void (*PesagemOpenFn)(int32_t, int32_t);
typedef void (*PesagemLibExitFn)(void);

#ifdef __cplusplus
}
#endif

#endif
