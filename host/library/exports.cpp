// The three exports of the library and its load sequence.

#include "host/library/library_objects.h"
#include "host/library/open_check_list.h"
#include "pesagem.h"

#include "core/errorhandler.h"
#include "session/tdatamodule_library.h"

#include <QApplication>

#include <exception>

namespace {

// Runs an export's work; an error ends the export and is shown by the library's error handling,
// since nothing can be returned to the host.
template <class F> void runExport(F&& work) noexcept {
    try {
        work();
    } catch (...) {
        ui::reportException(std::current_exception());
    }
}

// The load sequence keeps its first error for the exports to show (the host cannot be told here).
__attribute__((constructor)) void libraryLoaded() {
    library::load();
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void DBSync(int32_t, const PesagemDatabaseHandle* handle, int32_t) {
    runExport([&] { library::dbSync(handle); });
}

__attribute__((visibility("default"))) void Ex_F_PesagemConferenciaCarcaca(int32_t, int32_t modal) {
    runExport([&] { library::openCheckList((modal & 0xff) != 0); });
}

__attribute__((visibility("default"))) void LibExit(void) {
    runExport([] { library::exit(); });
}

} // extern "C"
