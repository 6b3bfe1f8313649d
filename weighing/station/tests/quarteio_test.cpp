/*
 * Puts one half through two decisions, the station's identification of its label and the reversal
 * of its check weighing, and expects both to refuse when at least one quartering row is not
 * reversed. Each case rewrites the half's rows, then drives the station, then the reversal
 * presenter built on that same station. Both report into the same list of notices, which is
 * therefore emptied before each of the two steps.
 */
#include "station/tests/estacaofixture.h"

#include "station/estornopresenter.h"

using db::Backend;

namespace {

// A half whose quartering rows disagree: the station and the reversal decide from every row of the
// half, whichever a plan reads first.
class QuarteioRepetido : public EstacaoTest {
  protected:
    // The presenter was built on the fixture's database and station, so it goes first; this also
    // covers a test left early by an ASSERT.
    void TearDown() override {
        estorno_.reset();
        EstacaoTest::TearDown();
    }
    // Replaces the quartering rows of half 2 of carcass 9 by `linhas` (id, reversed).
    void quarteios(const std::vector<std::pair<int, bool>>& linhas) {
        executa(QStringLiteral("delete from zelta_pcp.quarteio where id_registro_abate = 1000000000009"));
        // A pair with true fills both reversal columns and one with false leaves both null: {3,
        // false} gives a row 3 still in force.
        for (const auto& [id, estornado] : linhas)
            executa(QStringLiteral("insert into zelta_pcp.quarteio (id_quarteio, id_registro_abate, banda, "
                                   "data_quarteio, usuario_quarteio, peso_dianteiro, peso_traseiro, "
                                   "data_estorno, usuario_estorno) values (%1, 1000000000009, 2, {sysdate}, "
                                   "'OPERADOR', 46, 52.5, %2, %3)")
                        .arg(id)
                        .arg(estornado ? QStringLiteral("{sysdate}") : QStringLiteral("null"),
                             estornado ? QStringLiteral("'SUPERVISOR'") : QStringLiteral("null")));
    }
    std::unique_ptr<EstornoPresenter> estorno_;
};

const QString kMeia = QStringLiteral("R100000000000920");

TEST_P(QuarteioRepetido, DecideDeTodasAsLinhasNaoEstornadas) {
    struct Caso {
        const char* nome;
        std::vector<std::pair<int, bool>> linhas;
        bool quarteada;
    };
    const std::vector<Caso> casos = {
        // Quartered, reversed and quartered again.
        {"estornado_e_quarteado_de_novo", {{2, true}, {3, false}}, true},
        // The same rows, the one in force with the lower id (another order of reading).
        {"em_vigor_com_id_menor", {{5, true}, {4, false}}, true},
        {"dois_estornados", {{2, true}, {3, true}}, false},
        {"nenhum", {}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        avisos_.mensagens.clear();
        // A refused reversal leaves row 50 in the table, as the first two cases do, and the next
        // case inserts that id again.
        executa(QStringLiteral("delete from zelta_pec.carcaca_pesagem_conferencia "
                               "where id_registro_abate = 1000000000009"));
        quarteios(c.linhas);

        // The station.
        auto& estacao = abre();
        EXPECT_EQ(identifica(kMeia), !c.quarteada);
        EXPECT_EQ(avisos_.textos(),
                  c.quarteada ? QStringList{QStringLiteral("\rOperação não permitida! A Carcaça da Etiqueta "
                                                           "Lida \"R100000000000920\" foi Quarteada!")}
                              : QStringList{});
        // In the cases that are not quartered the half is now identified; it is dropped before the
        // reversal starts.
        estacao.LimpaPesagem();

        // The reversal of a check weighing of that half (one row per weighing, whatever the
        // quartering rows).
        avisos_.mensagens.clear();
        // Inserted directly, because the station refuses to identify the half in the quartered
        // cases.
        executa(QStringLiteral(
            "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, "
            "id_carcaca_pesagem, id_registro_abate, banda, data_conferencia, peso_conferencia, "
            "nome_terminal, etiqueta_rastreabilidade, usuario_conferencia, situacao) values "
            "(50, 9, 1000000000009, 2, {sysdate}, 100, 'TESTE', 'R100000000000920', 'OPERADOR', 'L')"));
        estorno_ = std::make_unique<EstornoPresenter>(*database_, estacao, avisos_);
        estorno_->abre();
        estorno_->rdbEtiquetaClick();
        estorno_->setEtiqueta(kMeia);
        estorno_->edtEtiquetaExit();
        // The lookup finds the weighing even for a quartered half; the refusal comes only from
        // SpeedButton2Click.
        ASSERT_TRUE(estorno_->dados().has_value());
        EXPECT_EQ(estorno_->dados()->idCarcacaPesagemConferencia, 50);
        estorno_->SpeedButton2Click();
        EXPECT_EQ(avisos_.textos(),
                  QStringList{c.quarteada
                                  ? QStringLiteral("Operação não permitida! Esta Carcaça já foi quarteada!")
                                  : QStringLiteral("Estorno realizado com sucesso!")});
        // The row itself must agree with the message: kept after a refusal, deleted after a
        // success.
        EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                                       "where id_carcaca_pesagem_conferencia = 50")),
                  c.quarteada ? 1 : 0);
        // The next round calls abre() again, so the presenter tied to this round's station goes
        // first.
        estorno_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, QuarteioRepetido, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
