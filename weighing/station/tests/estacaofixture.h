#pragma once

#include "station/conferenciacarcacadetalhepresenter.h"
#include "testsupport/plant_test.h"

#include <QDate>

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

// The plant of PlantTest with the station's presenter on it. The station works on line 1 at today's
// date (the server's, read once), terminal "TESTE", typed labels, no wait, a fake clock.
class EstacaoTest : public testsupport::PlantTest {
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

    // Today, from the server once: the station and the plant's seed take their day from it.
    QDate hoje_;
    AvisosGravados avisos_;
    qint64 agora_ = 1000;
    std::unique_ptr<ConferenciaCarcacaDetalhePresenter> estacao_;
};
