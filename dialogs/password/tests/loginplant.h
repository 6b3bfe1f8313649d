#pragma once

#include "database.h"
#include "plant_fixture.h"

#include <QStringList>

#include <memory>

namespace testing_support {

// A fresh plant with the library's shared database object attached to a host connection logged in
// as the operator, the way the host hands its connection over: the handle adopted and the host's
// parameters (server, user, password, company) taken over.
class LoginPlant {
public:
    explicit LoginPlant(db::Backend backend) : plant(backend), host(plant.openAsOperator()) {
        shared.setHandle(backend, host->nativeHandle());
        QStringList lines;
        const db::Parameters parameters =
            plant.parametersFor(QLatin1String(testsupport::Plant::kOperator),
                                QLatin1String(testsupport::Plant::kOperatorPassword));
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            if (it.key() == QLatin1String("EXTENSION"))
                shared.setSqliteExtension(it.value());
            else
                lines << it.key() + QLatin1Char('=') + it.value();
        }
        lines << QStringLiteral("DEFAULT COMPANY=1");
        shared.setParams(lines);
    }

    testsupport::Plant plant;
    std::unique_ptr<db::Connection> host;
    Database shared;
};

} // namespace testing_support
