#pragma once

#include "session/database.h"
#include "station/conferenciacarcacadetalhepresenter.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// Records the station's messages and sounds; `aoMostrar` runs inside a message, where a real
// modal message would let other events run.
class AvisosGravados : public AvisosEstacao {
  public:
    void mostraMensagem(const MensagemEstacao& mensagem) override {
        mensagens.push_back(mensagem);
        if (aoMostrar)
            aoMostrar(mensagem);
    }
    void somOK() override { ++sonsOK; }
    void mostraErro(const std::exception_ptr& erro) override { erros << ui::exceptionMessage(erro); }
    QStringList textos() const;

    std::vector<MensagemEstacao> mensagens;
    int sonsOK = 0;
    // Errors handed to the general error handling.
    QStringList erros;
    std::function<void(const MensagemEstacao&)> aoMostrar;
};

// A fresh seeded plant, the operator's connection adopted by a database object as the host hands it
// over, and an administrator's connection to look at and change the plant. The station works on
// line 1 at today's date, terminal "TESTE", typed labels, no wait, a fake clock.
class EstacaoTest : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override;
    void TearDown() override;

    ContextoEstacao contexto() const;
    ConferenciaCarcacaDetalhePresenter& abre(const ContextoEstacao& contexto);
    ConferenciaCarcacaDetalhePresenter& abre() { return abre(contexto()); }

    // Opens the weighing (F1), types `etiqueta` and leaves the field.
    bool identifica(const QString& etiqueta);
    void le(double peso, bool estavel = true, bool negativa = false);

    void executa(const QString& sql);
    qint64 conta(const QString& sql);
    qint64 conferencias(const QString& etiqueta, const QString& situacao = {});

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<Database> database_;
    AvisosGravados avisos_;
    qint64 agora_ = 1000;
    std::unique_ptr<ConferenciaCarcacaDetalhePresenter> estacao_;
};
