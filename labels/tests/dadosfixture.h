#pragma once

#include "labels/avisosetiqueta.h"
#include "labels/etiqueta.h"
#include "testsupport/plant_test.h"

#include <QDate>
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

// The plant of PlantTest (the label routines work on its database object). Messages shown by the
// routines are recorded. Today is the server's date, read once: the routines date by the server's
// clock.
class DadosTest : public testsupport::PlantTest {
  public:
    void SetUp() override;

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

    std::vector<MensagemEtiqueta> mensagens;
    QDate hoje_;
    // Midnight of the day `deslocamento` days from today, as the plant's date columns take it.
    QString dia(int deslocamento) const;
};
