// The confirmation's transaction: it ends only what it began, and a lost session inside it leaves
// nothing stored, nothing held and the station ready for the host's next connection.
#include "station/tests/estacaofixture.h"

#include "db/error.h"
#include "db/query.h"
#include "testsupport/session_loss.h"

#include <sqlite3.h>

using db::Backend;

namespace {

class Transacao : public EstacaoTest {
  protected:
    // Counted on the host's own session, which sees its uncommitted work.
    qint64 contaNoHost(const QString& sql) {
        db::Query q(*host_, sql);
        q.open();
        return q.result().at(0, 0).toInt();
    }
};

// Carcass 10: half 1 hot 133.300, half 2 hot 133.800.
const QString kMeia1 = QStringLiteral("R100000000001010");
const QString kMeia2 = QStringLiteral("R100000000001020");
const QString kLinhaDoHost = QStringLiteral("select count(*) from zelta.clausula_in where chave = 77");

// The host has a transaction open on its handle with a row of its own when the station confirms: a
// weighing the database refuses and an accepted one both leave that transaction open with its row;
// the accepted weighing's row joins it and is stored when the host commits.
TEST_P(Transacao, TransacaoAbertaAntesDaConfirmacaoContinuaAberta) {
    // A rule of the plant's database refuses heavy rows.
    if (GetParam() == Backend::PostgreSQL)
        executa(QStringLiteral("alter table zelta_pec.carcaca_pesagem_conferencia "
                               "add constraint ck_peso_teste check (peso_conferencia < 100) not valid"));
    else
        executa(QStringLiteral(
            "create trigger zelta_pec.tg_peso_teste before insert on carcaca_pesagem_conferencia "
            "when new.peso_conferencia >= 100 begin select raise(abort, 'peso acima do limite'); end"));
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    host_->begin();
    db::Query(*host_, QStringLiteral("insert into zelta.clausula_in (chave, numero) values (77, 1)")).exec();

    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_EQ(avisos_.mensagens.size(), 1u) << "refused by the database";
    EXPECT_TRUE(host_->inTransaction()) << "after the refused weighing";
    EXPECT_EQ(contaNoHost(kLinhaDoHost), 1) << "after the refused weighing";

    ASSERT_TRUE(identifica(kMeia2));
    le(0.0);
    le(90.0);
    EXPECT_EQ(avisos_.sonsOK, 2);
    EXPECT_TRUE(host_->inTransaction()) << "after the accepted weighing";
    EXPECT_EQ(contaNoHost(kLinhaDoHost), 1) << "after the accepted weighing";
    EXPECT_EQ(contaNoHost(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                         "where etiqueta_rastreabilidade = 'R100000000001020'")),
              1);

    host_->commit();
    EXPECT_EQ(conta(kLinhaDoHost), 1);
    EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1), 0);
}

// The server terminates the station's session inside the confirmation, before the insert (while it
// waits for the half's lock): the operator reads that the connection was lost, nothing is stored, the
// session's lock is free for other threads, and after the host hands over a new connection the same
// half is weighed and stored once (without one, see Reconexao.*).
TEST_P(Transacao, SessaoEncerradaNaConfirmacao) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the server terminates a session on PostgreSQL";
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    {
        testsupport::TerminateWhenBlocked encerra(
            *plant_, QStringLiteral("select id_registro_abate from zelta_pec.registro_abate for update"),
            testsupport::backendPid(*host_));
        estacao.btnConfirmaClick(); // the grids' refresh after the message runs on a new session
        ASSERT_TRUE(encerra.terminated());
    }
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    EXPECT_EQ(avisos_.mensagens[0].texto, QStringLiteral("Conexão com o banco de dados perdida."));
    EXPECT_TRUE(avisos_.mensagens[0].somErro);
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_FALSE(estacao.Pesando());

    // Another thread (a label run) gets the session at once, without waiting: its statement runs on a
    // new session of the host's handle.
    QString outraThread;
    const bool livre = testsupport::finishesWithin([&] {
        try {
            db::Query(database_->connection(), QStringLiteral("select count(*) from zelta.clausula_in"))
                .open();
        } catch (const db::Error& e) {
            outraThread = e.message();
        }
    });
    if (!livre) {
        (void)database_.release(); // still held by this thread's ended transaction
        (void)estacao_.release();
        FAIL() << "the confirmation's transaction kept the database object's lock";
    }
    EXPECT_EQ(outraThread, QString());

    // The host may still hand over a connection of its own.
    auto proxima = plant_->openAsOperator();
    database_->setHandle(GetParam(), proxima->nativeHandle());
    ASSERT_TRUE(identifica(kMeia1));
    le(0.0);
    le(130.0);
    estacao.btnConfirmaClick();
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    estacao_.reset();
    database_.reset();
}

// Counts the write transactions committed on a SQLite handle while it lives (read transactions do
// not call the hook).
class ContaCommits {
  public:
    explicit ContaCommits(db::Connection& conexao) : db_(static_cast<sqlite3*>(conexao.nativeHandle())) {
        sqlite3_commit_hook(db_, &ContaCommits::gancho, this);
    }
    ~ContaCommits() { sqlite3_commit_hook(db_, nullptr, nullptr); }
    ContaCommits(const ContaCommits&) = delete;
    ContaCommits& operator=(const ContaCommits&) = delete;
    int commits = 0;

  private:
    static int gancho(void* contador) {
        ++static_cast<ContaCommits*>(contador)->commits;
        return 0; // the commit goes on
    }
    sqlite3* db_;
};

const QString kValorSequencia = QStringLiteral(
    "select valor from zelta.sequencia where nome = 'zelta_pec.sq_carcaca_pesagem_conferencia'");

// On SQLite the stand-in's sequences are rows of the plant: a weighing from its label to the refreshed
// grids commits once, the check weighing's id taken inside that commit (the sequence moves by one, to
// the stored row's id).
TEST_P(Transacao, UmCommitPorMeiaConfirmadaNoSqlite) {
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "the server's sequences are not part of the confirmation's transaction";
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    const qint64 antes = conta(kValorSequencia);
    ContaCommits contador(*host_);
    ASSERT_TRUE(identifica(kMeia1));
    EXPECT_EQ(contador.commits, 0) << "identification writes nothing";
    le(130.0);
    EXPECT_EQ(contador.commits, 1);
    ASSERT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_EQ(conta(kValorSequencia), antes + 1);
    EXPECT_EQ(conta(QStringLiteral("select id_carcaca_pesagem_conferencia from "
                                   "zelta_pec.carcaca_pesagem_conferencia "
                                   "where etiqueta_rastreabilidade = 'R100000000001010'")),
              antes + 1);
}

// A weighing the database refuses rolls back the sequence's value with the row: on SQLite the next
// stored weighing takes the value the refused one had, no gap. (On a server the sequence moves on
// regardless, which only leaves an unused id.) A half already stored by another station takes no
// value either.
TEST_P(Transacao, ConfirmacaoQueFalhaNaoAvancaASequenciaNoSqlite) {
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "a server's sequence is not rolled back";
    executa(QStringLiteral(
        "create trigger zelta_pec.tg_peso_teste before insert on carcaca_pesagem_conferencia "
        "when new.peso_conferencia >= 100 begin select raise(abort, 'peso acima do limite'); end"));
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    const qint64 antes = conta(kValorSequencia);
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_EQ(avisos_.mensagens.size(), 1u) << "refused by the database";
    EXPECT_EQ(conta(kValorSequencia), antes);
    EXPECT_EQ(conferencias(kMeia1), 0);

    ASSERT_TRUE(identifica(kMeia2));
    le(0.0);
    le(90.0);
    ASSERT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    EXPECT_EQ(conta(kValorSequencia), antes + 1);
    EXPECT_EQ(conta(QStringLiteral("select id_carcaca_pesagem_conferencia from "
                                   "zelta_pec.carcaca_pesagem_conferencia "
                                   "where etiqueta_rastreabilidade = 'R100000000001020'")),
              antes + 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Transacao, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
