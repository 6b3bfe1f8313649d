#pragma once

#include "db/connection.h"

#include <QString>

namespace testsupport {

// Writes one host session row (zelta.zelta_session) on `connection`, as a host does before handing
// its handle to the library. `name` is written as given, marker included ("*BDE*LANGUAGE").
void writeSessionRow(db::Connection& connection, const QString& name, const QString& value, int order);

} // namespace testsupport
