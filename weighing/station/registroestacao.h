#pragma once

#include <QLoggingCategory>

// The weighing station's log ("pesagem.station"): the station's and the reversal's events that the
// operator does not see, with the terminal's name. Quiet below warnings unless the rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcEstacao)
