#pragma once

#include <QLoggingCategory>

namespace db {

// The database layer's log ("pesagem.db"): connections opened and refused, sessions lost. Never a
// password or a connection string. Quiet below warnings unless the rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcDb)

} // namespace db
