#include "station/estornopresenter.h"
#include "station/tests/estacaofixture.h"

#include "db/query.h"
#include "session/database.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using db::Backend;

namespace {

// The grids after a confirmation take only what it changed; a whole re-read gives the same rows.
class GradesIncrementais : public EstacaoTest {
  protected:
    // The seeded label of carcass `carcaca`, half `banda` (registro 10000000000nn).
    static QString rotulo(int carcaca, int banda) {
        return QStringLiteral("R1") + QStringLiteral("%1").arg(carcaca, 12, 10, QLatin1Char('0')) +
               QString::number(banda) + QLatin1Char('0');
    }
    double pesoQuente(int carcaca, int banda) {
        db::Query q(*admin_, QStringLiteral("select peso%1 from zelta_pec.carcaca_pesagem "
                                            "where id_carcaca_pesagem = %2")
                                 .arg(banda)
                                 .arg(carcaca));
        q.open();
        return q.result().at(0, 0).toDouble();
    }
    // Identifies the half, weighs it `acima` kg above (or below) its hot weight and confirms it.
    void confirma(ConferenciaCarcacaDetalhePresenter& estacao, int carcaca, int banda, double acima) {
        const QString etiqueta = rotulo(carcaca, banda);
        SCOPED_TRACE(etiqueta.toStdString());
        ASSERT_TRUE(identifica(etiqueta)) << avisos_.textos().join(u'|').toStdString();
        le(0.0);
        const double liquido = pesoQuente(carcaca, banda) + acima;
        le(liquido + estacao.tara());
        ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
        ASSERT_NEAR(estacao.pesoLiquidoAtual(), liquido, 1e-6);
        estacao.btnConfirmaClick();
        ASSERT_EQ(conferencias(etiqueta, acima > 0 ? QStringLiteral("P") : QStringLiteral("L")), 1)
            << avisos_.textos().join(u'|').toStdString();
    }
    // What a station opened now reads whole.
    void comparaComReleitura(const ConferenciaCarcacaDetalhePresenter& estacao, const ContextoEstacao& c) {
        AvisosGravados outros;
        ConferenciaCarcacaDetalhePresenter nova(*database_, c, outros, nullptr, [] { return qint64(0); });
        nova.abre();
        EXPECT_EQ(estacao.pesagens(), nova.pesagens());
        EXPECT_EQ(estacao.resumoCamara(), nova.resumoCamara());
    }
};

// Confirmations of every kind the summary knows, then a reversal, one station throughout: after
// each, its grids equal a whole re-read, and only the steps that bring a new line read them whole.
TEST_P(GradesIncrementais, DepoisDeCadaConfirmacaoIgualAUmaReleitura) {
    struct Passo {
        int carcaca;
        int banda;
        double acima;   // kg above the hot weight: pending when positive
        bool releitura; // whether the grids are read whole after it
    };
    const std::vector<Passo> passos = {
        {2, 2, -0.5, false},   // yesterday's C01: checked + 1
        {4, 1, +1.0, false},   // pending: the summary unchanged, the weighing listed
        {7, 1, -1.0, true},    // today's C02, its first released weighing: the line appears
        {7, 2, 0.0, false},    // the hot weight itself is released; C02 again
        {10, 2, -0.25, false}, // today's C01, another carcass
        {9, 1, -2.0, false},   // today's C01
        {4, 2, -0.5, false},   // yesterday's C01
    };
    struct Exibicao {
        int exibir;
        int quantidade;
    };
    for (const Exibicao& e : {Exibicao{1, 3}, Exibicao{0, 0}, Exibicao{2, 10}}) {
        SCOPED_TRACE(e.exibir * 100 + e.quantidade);
        estacao_.reset();
        freshPlant();
        // 6/2 pending: today's C02 has no released weighing, so its line is absent.
        executa(QStringLiteral("update zelta_pec.carcaca_pesagem_conferencia set situacao = 'P' "
                               "where id_carcaca_pesagem_conferencia = 7"));
        ContextoEstacao c = contexto();
        c.ultimasConferenciasCarcacas = e.exibir;
        c.quantidadePesagensExibicao = e.quantidade;
        c.intervaloGradesMs = 0;
        auto& estacao = abre(c);
        for (const Passo& p : passos) {
            SCOPED_TRACE(rotulo(p.carcaca, p.banda).toStdString());
            const int antes = estacao.releiturasGrades();
            ASSERT_NO_FATAL_FAILURE(confirma(estacao, p.carcaca, p.banda, p.acima));
            EXPECT_EQ(estacao.releiturasGrades() - antes, p.releitura ? 1 : 0);
            comparaComReleitura(estacao, c);
        }
        // The reversal of the last weighing reads them whole.
        EstornoPresenter estorno(*database_, estacao, avisos_);
        estorno.abre();
        ASSERT_EQ(estorno.etiqueta(), rotulo(4, 2));
        const int antes = estacao.releiturasGrades();
        estorno.SpeedButton2Click();
        EXPECT_EQ(conferencias(rotulo(4, 2)), 0);
        EXPECT_GT(estacao.releiturasGrades(), antes);
        comparaComReleitura(estacao, c);
    }
}

// Two stations on their own connections: each shows the other's weighing once its period has passed,
// without a weighing of its own.
TEST_P(GradesIncrementais, CadaEstacaoVeAPesagemDaOutraNoPeriodo) {
    auto conexao = plant_->openAsOperator();
    Database outraBase;
    outraBase.setHandle(GetParam(), conexao->nativeHandle());
    ContextoEstacao c = contexto();
    c.intervaloGradesMs = 200;
    c.ultimasConferenciasCarcacas = 0;
    ContextoEstacao d = c;
    d.nomeTerminal = QStringLiteral("OUTRA");
    auto& estacao = abre(c);
    AvisosGravados outrosAvisos;
    ConferenciaCarcacaDetalhePresenter outra(outraBase, d, outrosAvisos, nullptr, [this] { return agora_; });
    outra.abre();
    outra.btnAbrirPesagemClick();

    const auto mostra = [](const ConferenciaCarcacaDetalhePresenter& e, const QString& etiqueta) {
        for (const PesagemConferenciaLinha& l : e.pesagens())
            if (l.etiquetaRastreabilidade == etiqueta)
                return true;
        return false;
    };
    ASSERT_NO_FATAL_FAILURE(confirma(estacao, 9, 1, -1.0));
    // The other station's half, weighed there.
    const QString daOutra = rotulo(10, 1);
    outra.setEtiqueta(daOutra);
    outra.edtManualIDExit();
    ASSERT_FALSE(outra.etiquetaRecusada()) << outrosAvisos.textos().join(u'|').toStdString();
    outra.LeituraGenerica({0.0, true, false});
    outra.LeituraGenerica({pesoQuente(10, 1) - 1.0 + outra.tara(), true, false});
    outra.btnConfirmaClick();
    ASSERT_EQ(conferencias(daOutra, QStringLiteral("L")), 1)
        << outrosAvisos.textos().join(u'|').toStdString();
    EXPECT_TRUE(mostra(outra, daOutra));
    EXPECT_TRUE(mostra(estacao, rotulo(9, 1)));

    // Generous limits: the assertion is that it comes by itself, not how fast.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mostra(estacao, daOutra); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return mostra(outra, rotulo(9, 1)); }, 30000));
    // Both summaries as a whole read gives them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return estacao.resumoCamara() == outra.resumoCamara(); }, 30000));
    comparaComReleitura(estacao, c);
}

// While the station is held (a message, a dialog) the period's read waits, and runs once it ends.
TEST_P(GradesIncrementais, AReleituraDoPeriodoEsperaOFimDeUmaRetencao) {
    ContextoEstacao c = contexto();
    c.intervaloGradesMs = 50;
    auto& estacao = abre(c);
    int lidas = estacao.releiturasGrades();
    ASSERT_TRUE(QTest::qWaitFor([&] { return estacao.releiturasGrades() > lidas; }, 30000));
    {
        const auto retencao = estacao.retem();
        lidas = estacao.releiturasGrades();
        // A period ends inside the hold (its events run as a modal message's would): nothing read.
        ASSERT_TRUE(QTest::qWaitFor([&] { return estacao.atualizacaoPendente(); }, 30000));
        EXPECT_EQ(estacao.releiturasGrades(), lidas);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return estacao.releiturasGrades() > lidas; }, 30000));
}

// The period's read signals the grids only when it changed them (a grid shown again loses its
// selection and scrolling).
TEST_P(GradesIncrementais, AReleituraDoPeriodoSoMostraOQueMudou) {
    ContextoEstacao c = contexto();
    c.intervaloGradesMs = 50;
    c.ultimasConferenciasCarcacas = 0;
    auto& estacao = abre(c);
    QSignalSpy mostradas(&estacao, &ConferenciaCarcacaDetalhePresenter::gradesAtualizadas);
    const int lidas = estacao.releiturasGrades();
    ASSERT_TRUE(QTest::qWaitFor([&] { return estacao.releiturasGrades() >= lidas + 3; }, 30000));
    EXPECT_EQ(mostradas.size(), 0);
    // Another station's weighing of today.
    executa(QStringLiteral(
        "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
        "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
        "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) values "
        "(300, 9, 1000000000009, 1, {sysdate}, 100, 'OUTRO', 'R100000000000910', 'OPERADOR', 'L')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mostradas.size() > 0; }, 30000));
    EXPECT_EQ(estacao.pesagens().front().idCarcacaPesagemConferencia, 300);
}

INSTANTIATE_TEST_SUITE_P(Backends, GradesIncrementais,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL), testsupport::backendLabel);

} // namespace
