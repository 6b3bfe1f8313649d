#pragma once

#include "db/dialect.h"

#include <QString>
#include <QStringList>

namespace erp {

// The stand-in's SQL scripts (embedded resources) for one backend, in the order they run.
QStringList plantScripts(db::Backend backend);
// PostgreSQL: creation of the role zelta_user and its privileges on every stand-in object.
QString postgresGrantsScript();

} // namespace erp
