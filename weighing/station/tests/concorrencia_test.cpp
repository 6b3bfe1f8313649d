#include "station/tests/estacaofixture.h"

#include "db/error.h"
#include "db/query.h"

#include <QThread>

#include <barrier>
#include <mutex>

using db::Backend;

namespace {

class Concorrencia : public EstacaoTest {};

// Halves of line 1 that nobody has checked yet.
const QStringList kMeias = {QStringLiteral("R100000000000710"), QStringLiteral("R100000000000720"),
                            QStringLiteral("R100000000001010"), QStringLiteral("R100000000001020"),
                            QStringLiteral("R100000000000910")};

// Several stations, each on its own connection and thread, confirm the same halves at the same
// moment: for each half all identify it, meet, and press F5 together. Exactly one released row per
// half; the others get the already-checked refusal and store nothing.
TEST_P(Concorrencia, EstacoesConfirmandoAMesmaMeiaGravamUmaSoVez) {
    constexpr int kEstacoes = 4;
    std::barrier encontro(kEstacoes);
    std::mutex trava;
    QStringList recusas;
    QStringList falhas;
    std::vector<std::unique_ptr<db::Connection>> conexoes;
    for (int i = 0; i < kEstacoes; ++i)
        conexoes.push_back(plant_->openAsOperator());

    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < kEstacoes; ++i) {
        db::Connection* conexao = conexoes[static_cast<size_t>(i)].get();
        ContextoEstacao c = contexto();
        c.nomeTerminal = QStringLiteral("ESTACAO%1").arg(i);
        threads.emplace_back(QThread::create([&, conexao, c] {
            try {
                Database database;
                database.setHandle(GetParam(), conexao->nativeHandle());
                AvisosGravados avisos;
                ConferenciaCarcacaDetalhePresenter estacao(database, c, avisos, nullptr,
                                                           [] { return qint64(0); });
                estacao.abre();
                estacao.btnAbrirPesagemClick();
                for (const QString& meia : kMeias) {
                    estacao.setEtiqueta(meia);
                    estacao.edtManualIDExit();
                    if (!estacao.etiquetaRecusada())
                        estacao.LeituraGenerica({0.0, true, false});
                    if (!estacao.etiquetaRecusada())
                        estacao.LeituraGenerica({100.0, true, false});
                    encontro.arrive_and_wait();
                    estacao.btnConfirmaClick();
                    encontro.arrive_and_wait();
                }
                std::lock_guard lock(trava);
                for (const MensagemEstacao& m : avisos.mensagens)
                    recusas << m.texto;
            } catch (const std::exception& e) {
                std::lock_guard lock(trava);
                falhas << QString::fromUtf8(e.what());
                encontro.arrive_and_drop();
            }
        }));
    }
    for (auto& t : threads)
        t->start();
    for (auto& t : threads)
        t->wait();
    ASSERT_TRUE(falhas.isEmpty()) << falhas.join('\n').toStdString();
    for (const QString& meia : kMeias) {
        SCOPED_TRACE(meia.toStdString());
        EXPECT_EQ(conferencias(meia, QStringLiteral("L")), 1);
        EXPECT_EQ(conferencias(meia), 1);
    }
    // Every other attempt was refused as already checked, naming a winner's terminal.
    EXPECT_EQ(recusas.size(), kMeias.size() * (kEstacoes - 1)) << recusas.join('\n').toStdString();
    for (const QString& r : recusas)
        EXPECT_TRUE(r.contains(QStringLiteral("Esta Etiqueta foi lida em")) &&
                    r.contains(QStringLiteral("ESTACAO")))
            << r.toStdString();
}

// The server ends the station's session after the insert, as the transaction commits: nothing is
// stored (or, had the commit gone through, once), the station says why once, and stays usable when
// the host hands it a new connection (it also would on a new session of the same handle, see
// Reconexao.*).
TEST_P(Concorrencia, ConexaoEncerradaPeloServidorNoMeioDaConfirmacao) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded plant has no server that ends sessions";
    executa(QStringLiteral(
        "create function zelta_pec.encerra_sessao_teste() returns trigger language plpgsql as $$ "
        "begin perform pg_terminate_backend(pg_backend_pid()); perform pg_sleep(5); return null; end $$"));
    executa(QStringLiteral("create constraint trigger tg_encerra_sessao_teste after insert on "
                           "zelta_pec.carcaca_pesagem_conferencia deferrable initially deferred for each row "
                           "execute function zelta_pec.encerra_sessao_teste()"));
    const QString meia = QStringLiteral("R100000000000710");
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(meia));
    le(100.0);
    // The lost connection, once: the grids' refresh after it ran on a new session of the same handle.
    ASSERT_EQ(avisos_.mensagens.size(), 1u) << avisos_.textos().join('\n').toStdString();
    EXPECT_EQ(avisos_.mensagens[0].forma, MensagemEstacao::Forma::Padrao);
    EXPECT_EQ(avisos_.mensagens[0].texto.toStdString(), "Conexão com o banco de dados perdida.");
    EXPECT_LE(conferencias(meia), 1);
    const qint64 gravadas = conferencias(meia);
    EXPECT_FALSE(estacao.Pesando());
    EXPECT_FALSE(estacao.confirmando());
    EXPECT_TRUE(estacao.CarcacaPesagemConferencia().id_registro_abate.isNull());

    // The host reconnects and hands the new connection over; the plant no longer ends sessions.
    executa(QStringLiteral("drop trigger tg_encerra_sessao_teste on zelta_pec.carcaca_pesagem_conferencia"));
    host_ = plant_->openAsOperator();
    database_->setHandle(GetParam(), host_->nativeHandle());
    avisos_.mensagens.clear();
    const bool aceita = identifica(meia);
    if (gravadas == 0) {
        ASSERT_TRUE(aceita);
        le(0.0);
        le(100.0);
    } else {
        EXPECT_FALSE(aceita) << "stored once: the half is already checked";
    }
    EXPECT_EQ(conferencias(meia, QStringLiteral("L")), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Concorrencia, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
