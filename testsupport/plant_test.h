#pragma once

#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace testsupport {

// The fixture of the tests that run on a plant: a fresh seeded plant of the test's backend (skipped
// when the PostgreSQL cluster is missing), the host's connection logged in as the operator and
// handed to the library, and an administrator's connection to arrange and read the plant. By default
// the host's connection is adopted by a database object of the test (`database_`), as the host hands
// it over; a fixture that hands it over another way (the library's data module, as DBSync does)
// overrides adoptHost and releaseHost and leaves `database_` empty. A derived SetUp that goes on
// after this one returns when the test IsSkipped().
//
// PlantTest takes the backend as the test's parameter; a fixture with another parameter derives
// from PlantTestBase and ::testing::WithParamInterface and says which backend its parameter names.
class PlantTestBase : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    virtual db::Backend backend() const = 0;

    // Logs the host in as another user: the library lets the old connection go and adopts the new.
    void loginAs(const QString& user, const QString& password);
    // A fresh plant in place of the test's one (for a table of cases that each need their own), the
    // operator logged in on it.
    void freshPlant();

    // Hands host_ to the library, and takes it back before host_ goes.
    virtual void adoptHost();
    virtual void releaseHost();

    std::unique_ptr<Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<Database> database_;

  private:
    void dropPlant();
};

class PlantTest : public PlantTestBase, public ::testing::WithParamInterface<db::Backend> {
  protected:
    // The test's parameter, unless a test made without one says otherwise.
    db::Backend backend() const override { return GetParam(); }
};

} // namespace testsupport
