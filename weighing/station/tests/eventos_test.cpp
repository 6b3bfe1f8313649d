#include "station/tests/estacaofixture.h"
#include "testsupport/gtest_wait.h"

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <limits>

using db::Backend;

// Device events that arrive while the station shows a message, and scale readings that are not
// fresh. A message of AvisosGravados runs `aoMostrar` where a real modal message would let the
// reader's and the scale's events run.

namespace {

class Eventos : public EstacaoTest {
  protected:
    // Runs `acao`; an exception that escapes it counts as one error report, as the UI guard would
    // show it.
    void reporta(const std::function<void()>& acao) {
        try {
            acao();
        } catch (const std::exception& e) {
            avisos_.erros << QString::fromUtf8(e.what());
        }
    }
    int caixasDeErro() const {
        int n = 0;
        for (const MensagemEstacao& m : avisos_.mensagens)
            n += m.forma == MensagemEstacao::Forma::CaixaErro;
        return n;
    }
};

// Carcass 7: half 1 hot 112.300, half 2 hot 112.800, slaughter tare 2.500.
const QString kMeia1 = QStringLiteral("R100000000000710");
const QString kMeia2 = QStringLiteral("R100000000000720");

// The reader delivers another half's label while the pending warning of the half being confirmed
// is open: the half on the scale is stored with its own weight, and the other is identified once
// the confirmation has ended.
TEST_P(Eventos, EtiquetaDoLeitorDuranteOAvisoDePesoFrioMaiorEsperaOFimDaConfirmacao) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    bool entregue = false;
    avisos_.aoMostrar = [&](const MensagemEstacao& m) {
        if (!entregue && m.texto.contains(QStringLiteral("peso frio maior"))) {
            entregue = true;
            reporta([&] { estacao.leituraLeitor(kMeia2 + QStringLiteral("\r\n")); });
        }
    };
    le(120.0); // net 117.500 above the hot weight 112.300: pending
    ASSERT_TRUE(entregue);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                   "where etiqueta_rastreabilidade = 'R100000000000710' and situacao = 'P' "
                                   "and banda = 1 and peso_conferencia = 117.5")),
              1);
    EXPECT_EQ(conferencias(kMeia2), 0);
    EXPECT_TRUE(avisos_.erros.isEmpty()) << avisos_.erros.join('\n').toStdString();

    // The held label is identified from the event loop.
    WAIT_TRUE(estacao.Pesando());
    EXPECT_EQ(estacao.etiqueta(), kMeia2);
    EXPECT_EQ(estacao.CarcacaPesagemConferencia().EtiquetaLida.toString(), kMeia2);
    le(0.0);
    le(112.0);
    EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1), 1);
}

// Several labels while the station is held: the newest is identified, once, after the hold.
TEST_P(Eventos, VariasEtiquetasRetidasAMaisNovaVence) {
    auto& estacao = abre();
    estacao.btnAbrirPesagemClick();
    {
        const auto retencao = estacao.retem();
        estacao.leituraLeitor(QStringLiteral("R100000000001010"));
        estacao.setEtiqueta(kMeia1);
        estacao.edtManualIDExit(); // typed while a dialog is open
        estacao.leituraLeitor(kMeia2);
        EXPECT_FALSE(estacao.Pesando());
        EXPECT_EQ(estacao.etiquetaRetida(), kMeia2);
        QCoreApplication::processEvents();
        EXPECT_FALSE(estacao.Pesando()) << "identified in the middle of the hold";
    }
    WAIT_TRUE(estacao.Pesando());
    EXPECT_EQ(estacao.CarcacaPesagemConferencia().EtiquetaLida.toString(), kMeia2);
    EXPECT_TRUE(estacao.etiquetaRetida().isEmpty());
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join('\n').toStdString();
}

// While the station's form shows a dialog, stable readings confirm nothing.
TEST_P(Eventos, NenhumaConfirmacaoAutomaticaAtrasDeUmDialogo) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    {
        const auto retencao = estacao.retem();
        le(110.0);
        le(110.0);
        EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    }
    EXPECT_EQ(conferencias(kMeia1), 0);
    le(110.0); // the dialog has closed
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
}

// A label that cannot be read leaves the station idle, as a refusal does, whichever way it came
// and whether or not a half was identified before: one error, and the stable readings that follow
// in automatic mode neither confirm nor open more boxes; the next good label weighs normally.
TEST_P(Eventos, EtiquetaIlegivelDeixaAEstacaoOciosaComUmSoErro) {
    struct Caso {
        const char* etiqueta;
        bool doLeitor;
        bool meiaAntes;
    };
    const Caso casos[] = {
        {"R10000000000", true, false},     // partial, from the reader
        {"R10000000000", true, true},      // partial, a half identified before
        {"RABCDEFGHIJKLM10", true, true},  // letters where the number goes
        {"R1000000000007X0", false, true}, // typed, a half that is not 1, 2, A or B
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.etiqueta) + (caso.doLeitor ? " reader" : " typed") +
                     (caso.meiaAntes ? " after a half" : ""));
        avisos_.mensagens.clear();
        avisos_.erros.clear();
        auto& estacao = abre();
        estacao.setPesagemAutomatica(true);
        estacao.btnAbrirPesagemClick();
        if (caso.meiaAntes) {
            estacao.leituraLeitor(kMeia1);
            ASSERT_TRUE(estacao.Pesando());
        }
        const QString etiqueta = QString::fromLatin1(caso.etiqueta);
        reporta([&] {
            if (caso.doLeitor) {
                estacao.leituraLeitor(etiqueta);
            } else {
                estacao.setManual(false); // taken as typed, without completion
                estacao.setEtiqueta(etiqueta);
                estacao.edtManualIDExit();
            }
        });
        EXPECT_FALSE(estacao.Pesando());
        EXPECT_TRUE(estacao.CarcacaPesagemConferencia().id_registro_abate.isNull());
        for (double peso : {0.0, 110.0, 110.0, 0.0, 110.0})
            reporta([&] { le(peso); });
        EXPECT_EQ(avisos_.erros.size() + caixasDeErro(), 1) << avisos_.erros.join('\n').toStdString() << "\n"
                                                            << avisos_.textos().join('\n').toStdString();
        EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                       "where nome_terminal = 'TESTE'")),
                  0);

        avisos_.erros.clear();
        estacao.leituraLeitor(kMeia2);
        ASSERT_TRUE(estacao.Pesando());
        le(0.0);
        le(112.0);
        EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
        EXPECT_TRUE(avisos_.erros.isEmpty()) << avisos_.erros.join('\n').toStdString();
        executa(QStringLiteral(
            "delete from zelta_pec.carcaca_pesagem_conferencia where nome_terminal = 'TESTE'"));
    }
}

// A scale that sends faster than TempoEspera: at most the newest reading waits, and a reading's
// age counts from its arrival, so one that arrived longer ago than the limit is not confirmable
// however late it is processed.
TEST_P(Eventos, BalancaMaisRapidaQueOTempoDeEsperaNaoTornaUmaLeituraAntigaRecente) {
    ContextoEstacao c = contexto();
    c.tempoEspera = 50;
    c.limiteLeituraMs = 2000;
    auto& estacao = abre(c);
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    int maiorFila = 0;
    for (int i = 0; i < 40; ++i) {
        le(60.0 + i, false);
        maiorFila = std::max(maiorFila, estacao.leiturasPendentes());
    }
    le(110.0);
    maiorFila = std::max(maiorFila, estacao.leiturasPendentes());
    EXPECT_LE(maiorFila, 1) << "older readings are dropped";
    // The stable reading arrived at 1000; it is processed once the clock says 3500.
    agora_ += 2500;
    WAIT_EQ(estacao.leiturasPendentes(), 0);
    WAIT_EQ(estacao.exibicao().pesoBruto, QStringLiteral("110.000"));
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    EXPECT_EQ(conferencias(kMeia1), 0) << "a reading that arrived 2.5 s ago was confirmed as fresh";

    // A reading that arrives now and waits its turn is fresh.
    le(110.0);
    WAIT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
}

// A string whose weight the parser could not read carries the weight kept from before: it does not
// renew the reading's age, so garbage on the line after a stable weight never keeps it confirmable.
TEST_P(Eventos, LeituraIlegivelNaoRenovaAIdadeDoPeso) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(110.0);
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    for (int i = 0; i < 5; ++i) {
        agora_ += 600; // the last readable string arrived 3 s ago
        estacao.LeituraGenerica({110.0, true, false, false});
    }
    estacao.btnConfirmaClick();
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    le(110.0); // a readable string is fresh again
    EXPECT_TRUE(estacao.exibicao().confirmaHabilitado);
}

// Weights that are not finite numbers are never shown as weights, offered or stored.
TEST_P(Eventos, PesoQueNaoEUmNumeroFinitoNaoEExibidoNemGravado) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    for (double peso : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(peso);
        le(peso);
        EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
        for (const QString& texto : {estacao.exibicao().pesoBruto, estacao.exibicao().pesoLiquido}) {
            bool numero = false;
            const double valor = texto.toDouble(&numero);
            EXPECT_FALSE(numero && !std::isfinite(valor)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << texto.toStdString();
            EXPECT_FALSE(texto.contains(QStringLiteral("inf"), Qt::CaseInsensitive)) << texto.toStdString();
        }
    }
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_TRUE(estacao.Pesando());
    le(110.0);
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Eventos, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
