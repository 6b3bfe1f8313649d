/*
 * Inserts one session row with its name, text value and order bound as parameters; the order goes
 * into n_value.
 */
#include "testsupport/session_rows.h"

#include "db/query.h"

namespace testsupport {

void writeSessionRow(db::Connection& connection, const QString& name, const QString& value, int order) {
    db::Query q(
        connection,
        QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values (:n, :v, :o)"));
    q.bind(u"n", name).bind(u"v", value).bind(u"o", order).exec();
}

} // namespace testsupport
