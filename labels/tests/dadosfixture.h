#pragma once

#include "labels/avisosetiqueta.h"
#include "labels/etiqueta.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// One message the label routines showed.
struct MensagemEtiqueta {
    QString texto;
    int tamanhoFonte = 0;
    bool somErro = false;
};

// A fresh seeded plant of the test's backend: the operator's connection adopted by a database object
// as the host hands it over (what the label routines work on), and an administrator's connection to
// prepare and inspect rows. Messages shown by the routines are recorded.
class DadosTest : public ::testing::TestWithParam<db::Backend> {
  public:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString& sql);
    // Value of the first column of the first row; null when there is no row.
    db::Value valor(const QString& sql);
    qint64 conta(const QString& sql) { return valor(sql).toInt(); }
    // The next value of sequence `nome` (lower case, schema-qualified) will be `proximo`.
    void posicionaSequencia(const QString& nome, qint64 proximo);

    MostraMensagem mostra() {
        return [this](const QString& texto, int fonte, bool som) {
            mensagens.push_back({texto, fonte, som});
        };
    }
    QStringList textos() const;

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<Database> database_;
    std::vector<MensagemEtiqueta> mensagens;
};
