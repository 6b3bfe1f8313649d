// The station stays open while the server ends its session (a server restart, an administrator):
// the next half weighs on a new session of the host's handle, without a new handle from the host,
// and no half is lost or stored twice.
#include "station/tests/estacaofixture.h"

#include "db/error.h"
#include "db/query.h"
#include "testsupport/session_loss.h"

using db::Backend;

namespace {

class Reconexao : public EstacaoTest {
  protected:
    void SetUp() override {
        EstacaoTest::SetUp();
        if (GetParam() != Backend::PostgreSQL)
            GTEST_SKIP() << "the server ends sessions on PostgreSQL";
    }
    // Weighs `meia` in automatic mode: identified, the empty scale, then its weight, stable.
    void pesa(const QString& meia, double peso) {
        ASSERT_TRUE(identifica(meia)) << avisos_.textos().join('\n').toStdString();
        le(0.0);
        le(peso);
    }
};

// Halves of line 1 that nobody has checked yet, released at 100 kg.
const QString kMeia1 = QStringLiteral("R100000000000710");
const QString kMeia2 = QStringLiteral("R100000000000720");
const QString kMeia3 = QStringLiteral("R100000000001010");

// Ended between two halves, while the station waits for the next label: the next half is identified
// and stored as if nothing had happened.
TEST_P(Reconexao, SessaoEncerradaEntreDuasMeias) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    pesa(kMeia1, 100.0);
    ASSERT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    ASSERT_TRUE(testsupport::terminateSession(*plant_, testsupport::backendPid(*host_)));

    pesa(kMeia2, 100.0);
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join('\n').toStdString();
    EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1), 1);
}

// Ended inside the confirmation, while it waits for the half's lock: the operator reads that the
// connection was lost, nothing is stored, and the station weighs the next half, and that same half
// again, each stored once, without a new handle from the host.
TEST_P(Reconexao, SessaoEncerradaNaConfirmacao) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    le(0.0);
    {
        testsupport::TerminateWhenBlocked encerra(
            *plant_, QStringLiteral("select id_registro_abate from zelta_pec.registro_abate for update"),
            testsupport::backendPid(*host_));
        try {
            le(100.0);
        } catch (const db::Error& e) {
            ADD_FAILURE() << "escaped the station: " << e.message().toStdString();
        }
        ASSERT_TRUE(encerra.terminated());
    }
    ASSERT_FALSE(avisos_.mensagens.empty());
    EXPECT_EQ(avisos_.mensagens[0].texto, QStringLiteral("Conexão com o banco de dados perdida."));
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_FALSE(estacao.Pesando());
    EXPECT_FALSE(estacao.confirmando());

    avisos_.mensagens.clear();
    pesa(kMeia3, 100.0);
    pesa(kMeia1, 100.0);
    EXPECT_TRUE(avisos_.mensagens.empty()) << avisos_.textos().join('\n').toStdString();
    EXPECT_EQ(conferencias(kMeia3, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(kMeia1), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, Reconexao, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
