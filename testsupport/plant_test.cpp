/*
 * Opens and closes a test's plant and its connections, in an order that makes the library let go
 * of the host's handle before the connection owning it closes.
 */
#include "testsupport/plant_test.h"

namespace testsupport {

void PlantTestBase::SetUp() {
    PESAGEM_REQUIRE_BACKEND(backend());
    freshPlant();
}

void PlantTestBase::TearDown() {
    dropPlant();
}

void PlantTestBase::dropPlant() {
    // gtest calls TearDown even after a skipped SetUp, when host_ is still null and there is
    // nothing to release.
    if (host_)
        releaseHost();
    host_.reset();
    admin_.reset();
    plant_.reset();
}

void PlantTestBase::freshPlant() {
    dropPlant();
    plant_ = std::make_unique<Plant>(backend());
    admin_ = plant_->open();
    loginAs(QLatin1String(Plant::kOperator), QLatin1String(Plant::kOperatorPassword));
}

void PlantTestBase::loginAs(const QString& user, const QString& password) {
    if (host_)
        releaseHost();
    host_ = plant_->openAs(user, password);
    adoptHost();
}

void PlantTestBase::adoptHost() {
    database_ = std::make_unique<Database>();
    database_->setHandle(backend(), host_->nativeHandle());
}

void PlantTestBase::releaseHost() {
    database_.reset();
}

} // namespace testsupport
