#pragma once

#include "db/query.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

#include <memory>

// A fresh seeded plant with a database object on the operator's connection, and an administrator's
// connection to look at the plant. The chambers of the seed: C01, C02 (company 1), C10 (company 2).
class PesquisaPlant : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        admin_ = plant_->open();
        database_ = std::make_unique<Database>();
        database_->setHandle(GetParam(), host_->nativeHandle());
    }
    void TearDown() override { database_.reset(); }

    qint64 camaras() {
        db::Query q(*admin_, QStringLiteral("select count(*) from zelta_mat.camara"));
        q.open();
        return q.result().at(0, 0).toInt();
    }

    static QString sqlCamaras() {
        return QStringLiteral(
            "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara");
    }

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<Database> database_;
};
