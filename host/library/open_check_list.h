#pragma once

#include <QDateTime>
#include <QtGlobal>

struct PesagemDatabaseHandle;

namespace library {

// DBSync: attaches the data module's database to the host's handle and session rows, makes the
// library's error handling the handler of uncaught errors and sets the screen language from the
// "LANGUAGE" parameter (1 Portuguese, 2 Spanish, 3 English; 1 when missing or not a number).
void dbSync(const PesagemDatabaseHandle* handle);

// Creates a check list; modal: after the clock check, shown until closed and destroyed, then the
// label runs started from it are waited for (waitForLabelRuns), so that the host gets its connection
// back unused; non-modal: shown, and the call returns at once (the host then shares its connection
// with the open screen and its runs until LibExit).
void openCheckList(bool modal);

// Text of the clock warning.
inline constexpr char kClockWarning[] =
    QT_TRANSLATE_NOOP("library", "Data/hora do servidor é muito diferente do computador local.");

// Whether server and local clocks are close enough for a modal opening (3 hours, inclusive).
bool clocksAgree(const QDateTime& server, const QDateTime& local);

} // namespace library
