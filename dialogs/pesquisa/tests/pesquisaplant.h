#pragma once

#include "db/query.h"
#include "testsupport/plant_test.h"

#include <gtest/gtest.h>

#include <memory>

// The plant of PlantTest. The chambers of the seed: C01, C02 (company 1), C10 (company 2).
class PesquisaPlant : public testsupport::PlantTest {
  protected:
    qint64 camaras() {
        db::Query q(*admin_, QStringLiteral("select count(*) from zelta_mat.camara"));
        q.open();
        return q.result().at(0, 0).toInt();
    }

    static QString sqlCamaras() {
        return QStringLiteral(
            "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara");
    }
};
