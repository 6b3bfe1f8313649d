#pragma once

#include "session/tdatamodule_library.h"
#include "testsupport/plant_test.h"
#include "testsupport/scoped_environment.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// The plant of PlantTest with the host's connection handed to the library's data module as DBSync
// leaves it (no database object of the test); the terminal name comes from ClientName. No window:
// the check's presenters are tested on it, and the screens' tests build on it.
class CheckPlantTest : public testsupport::PlantTest {
  public:
    void SetUp() override;
    void TearDown() override;

    Database& database() { return module_->Database1; }
    // Logs the host in as another user (attaches the data module again).
    using PlantTest::loginAs;
    void setTerminal(const QByteArray& name) { terminal_.set(name); }
    void setCompany(double codigoEmpresa);

    // Runs `sql` on the host connection; `values` bind :p1, :p2, ... in order.
    void exec(const QString& sql, const std::vector<db::Value>& values = {});
    // Runs `sql` as the plant's administrator (schema changes the host's user may not make).
    void execAsAdministrator(const QString& sql);
    // A check weighing of half `banda` of seeded carcass `carcaca` (1 to 16), weighing `peso`.
    void insertCheck(int id, int carcaca, int banda, const QDateTime& when, const char* situacao = "L",
                     double peso = 100.5);

    // ClientName for the test's lifetime; the value from before the test comes back afterwards.
    testsupport::ScopedEnvironment terminal_{"ClientName"};
    std::unique_ptr<TDataModule_Library> module_;

  protected:
    void adoptHost() override;
    void releaseHost() override;
};

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '{';
    for (const QString& text : list) {
        PrintTo(text, out);
        *out << ' ';
    }
    *out << '}';
}

// Day `offset` days from `day` at `time`.
QDateTime at(const QDate& day, int offset, const QTime& time);
