#pragma once

#include "db/query.h"
#include "session/database.h"
#include "session/tdatamodule_library.h"
#include "testsupport/plant_fixture.h"

#include <memory>

namespace testing_support {

// A fresh plant with the library's shared database object attached to a host connection logged in
// as the operator, the way DBSync does it: the host writes its connection parameters as session
// rows (server, user, company, and the ERP extension of an SQLite plant; never its password), and
// the data module adopts the handle and takes the rows over.
class LoginPlant {
  public:
    explicit LoginPlant(db::Backend backend) : plant(backend), host(plant.openAsOperator()) {
        const db::Parameters parameters =
            plant.parametersFor(QLatin1String(testsupport::Plant::kOperator),
                                QLatin1String(testsupport::Plant::kOperatorPassword));
        db::Query row(*host, QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) "
                                            "values (:name, :value, :ordem)"));
        int order = 1;
        for (const char* name : {"SERVER NAME", "USER NAME", "EXTENSION"})
            if (parameters.contains(QLatin1String(name)))
                row.bind(u"name", QStringLiteral("*BDE*") + QLatin1String(name))
                    .bind(u"value", parameters.value(QLatin1String(name)))
                    .bind(u"ordem", order++)
                    .exec();
        row.bind(u"name", QStringLiteral("*BDE*DEFAULT COMPANY"))
            .bind(u"value", QStringLiteral("1"))
            .bind(u"ordem", order)
            .exec();
        module.attachToHost(backend, host->nativeHandle());
    }

    testsupport::Plant plant;
    std::unique_ptr<db::Connection> host;
    TDataModule_Library module;
    Database& shared = module.Database1;
};

} // namespace testing_support
