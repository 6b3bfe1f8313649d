// The ERP routines of label production, on both backends.
#include "testsupport/plant_fixture.h"

#include "db/query.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Plant;

// Runs the label production routines in a plant of its own for each test and backend. SetUp()
// creates the plant, and a test then opens one or more sessions on it, because part of what is
// checked belongs to a session and part to the database. The usual path is to change state through
// call() or a script and to read it back through scalar() or a query on the table the routine
// wrote.
class ErpLabelRoutines : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<Plant>(GetParam());
    }

    // Reads the first column of the first row. A query without rows gives a default db::Value
    // instead of an access to row 0, so a test that must know the row exists has to check the row
    // count itself.
    static db::Value scalar(db::Connection& c, const QString& sql) {
        db::Query q(c, sql);
        q.open();
        return q.isEmpty() ? db::Value() : q.result().at(0, 0);
    }

    // The dialect turns the routine's name and the argument text into the backend's own call
    // statement. Every name in `binds` is meant to stand as a placeholder in `arguments`; literals
    // such as NULL or 'S' go straight into that text.
    static void call(db::Connection& c, QStringView routine, QStringView arguments,
                     const QList<QPair<QString, db::Value>>& binds = {}) {
        db::Query q(c, c.dialect().procedureCall(routine, arguments));
        for (const auto& [name, value] : binds)
            q.bind(name, value);
        q.exec();
    }

    std::unique_ptr<Plant> plant_;
};

TEST_P(ErpLabelRoutines, BoxPackageVariablesArePerSessionAndReadByTheDeletionTrigger) {
    auto first = plant_->openAsOperator();
    auto second = plant_->openAsOperator();
    const QString cancelando =
        QStringLiteral("SELECT {fn:zelta_pcp.pkg_lote_entrada.v_cancelando_impressao}() v");
    const QString motivo =
        QStringLiteral("SELECT {fn:zelta_pcp.pkg_lote_entrada.v_motivo_nao_impressao}() v");
    // Both sessions are still untouched here: the flag reads as 0 and the reason as null, which
    // are also the values the second session's deletion is expected to log.
    EXPECT_EQ(scalar(*first, cancelando).toInt(), 0);
    EXPECT_TRUE(scalar(*first, motivo).isNull());

    // Only the first session sets the variables. The second stays at its defaults, so one run
    // shows the trigger with and without a reason.
    call(*first, u"zelta_pcp.pkg_lote_entrada.set_cancelando_impressao", u":v", {{QStringLiteral("v"), 1}});
    call(*first, u"zelta_pcp.pkg_lote_entrada.set_motivo_nao_impressao", u":v",
         {{QStringLiteral("v"), QStringLiteral("04-Falha na impressão")}});
    EXPECT_EQ(scalar(*first, cancelando).toInt(), 1);
    EXPECT_EQ(scalar(*first, motivo).toString(), QStringLiteral("04-Falha na impressão"));
    EXPECT_EQ(scalar(*second, cancelando).toInt(), 0) << "another session keeps its own variables";

    // Two boxes, one for each session to delete, so that each log row can be traced to the session
    // that caused it.
    first->executeScript(QStringLiteral("insert into zelta_pcp.lote_entrada (id_lote_entrada, numero_caixa) "
                                        "values (1, 'A'), (2, 'B')"));
    // The deletions must come after the two setters, since the log is expected to hold the values
    // of the deleting session at that moment.
    first->executeScript(QStringLiteral("delete from zelta_pcp.lote_entrada where id_lote_entrada = 1"));
    second->executeScript(QStringLiteral("delete from zelta_pcp.lote_entrada where id_lote_entrada = 2"));
    // Ordering by box id fixes the rows: row 0 is the first session's deletion (flag 1 with its
    // reason), row 1 the second's (flag 0, reason null).
    db::Query log(*first, QStringLiteral("select id_lote_entrada, numero_caixa, cancelando_impressao, "
                                         "motivo_nao_impressao, usuario from zelta_pcp.lote_entrada_exclusao "
                                         "order by id_lote_entrada"));
    log.open();
    // Fatal on a mismatch, because the checks below index rows 0 and 1.
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.result().at(0, u"numero_caixa").toString(), QStringLiteral("A"));
    EXPECT_EQ(log.result().at(0, u"cancelando_impressao").toInt(), 1);
    EXPECT_EQ(log.result().at(0, u"motivo_nao_impressao").toString(),
              QStringLiteral("04-Falha na impressão"));
    EXPECT_EQ(log.result().at(0, u"usuario").toString(), QStringLiteral("OPERADOR"));
    EXPECT_EQ(log.result().at(1, u"cancelando_impressao").toInt(), 0);
    EXPECT_TRUE(log.result().at(1, u"motivo_nao_impressao").isNull());
}

// Three orders cover the cases: order 1 has two entries, 08:00 'Iniciada' and 10:00 'Pausada', and
// the later one decides; order 2 has a single entry; order 3 has no history at all and gets the
// text for an order not started.
TEST_P(ErpLabelRoutines, OrderStateIsTheNewestHistoryEntry) {
    auto c = plant_->openAsOperator();
    auto admin = plant_->open();
    admin->executeScript(QStringLiteral(
        "insert into zelta_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, data_programacao) values "
        "  (1, 1, '2026-01-05 00:00:00'), (2, 1, '2026-01-05 00:00:00');"
        "insert into zelta_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, data_hora, "
        "  situacao) values (1, 1, '2026-01-05 08:00:00', 'Iniciada'), (2, 1, '2026-01-05 10:00:00', 'Pausada'), "
        "  (3, 2, '2026-01-05 11:00:00', 'Iniciada');"));
    // Builds a new query for each order, so no result or bind is carried from one check to the
    // next.
    const auto situacao = [&](int ordem) {
        db::Query q(
            *c,
            QStringLiteral("SELECT {fn:zelta_pcp.pkg_historico_horas_tabela_pcp.situacao_tabela_pcp}(:o) s"));
        q.bind(u"o", ordem);
        q.open();
        return q.first(u"s").toString();
    };
    EXPECT_EQ(situacao(1), QStringLiteral("Pausada"));
    EXPECT_EQ(situacao(2), QStringLiteral("Iniciada"));
    EXPECT_EQ(situacao(3), QStringLiteral("Não Iniciada"));
}

TEST_P(ErpLabelRoutines, RunningAccountMovementIsStampedWithUserAndClock) {
    auto c = plant_->openAsOperator();
    // The stamp is the server's date of the call: between the dates before and after it, so that a
    // call across midnight stamps either.
    const QDate antes = QDate::currentDate();
    // The placeholder :caixa stands twice in the argument list but is bound once, so the single
    // value 40 must reach both id_lote_entrada and id_lote_origem. The literals 'S' and 0 at the
    // end come back as entrada_saida and quantidade.
    call(
        *c, u"zelta_pcp.pkg_conta_corrente_lote.incluir",
        u":caixa, NULL, NULL, NULL, NULL, NULL, :produto, :almoxarifado, :numero, :data, :peso, :caixa, :tipo, "
        u":especie, NULL, 'S', 0",
        {{QStringLiteral("caixa"), 40},
         {QStringLiteral("produto"), 101},
         {QStringLiteral("almoxarifado"), 10},
         {QStringLiteral("numero"), QStringLiteral("00000040")},
         {QStringLiteral("data"), QDateTime(QDate(2026, 1, 5), QTime(0, 0))},
         {QStringLiteral("peso"), 18.25},
         {QStringLiteral("tipo"), 12},
         {QStringLiteral("especie"), QStringLiteral("PRD")}});
    db::Query q(*c, QStringLiteral("select * from zelta_pcp.conta_corrente_lote"));
    q.open();
    // The table is read without a filter, so this also shows that one call leaves exactly one
    // movement.
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.first(u"id_lote_entrada").toInt(), 40);
    EXPECT_EQ(q.first(u"id_lote_origem").toInt(), 40);
    EXPECT_EQ(q.first(u"sequencial_produto").toInt(), 101);
    EXPECT_EQ(q.first(u"codigo_almoxarifado").toInt(), 10);
    EXPECT_EQ(q.first(u"numero_caixa").toString(), QStringLiteral("00000040"));
    EXPECT_EQ(q.first(u"data_producao").toDateTime(), QDateTime(QDate(2026, 1, 5), QTime(0, 0)));
    EXPECT_DOUBLE_EQ(q.first(u"peso").toDouble(), 18.25);
    EXPECT_EQ(q.first(u"tipo_movimento").toInt(), 12);
    EXPECT_EQ(q.first(u"especie_movimento").toString(), QStringLiteral("PRD"));
    EXPECT_EQ(q.first(u"entrada_saida").toString(), QStringLiteral("S"));
    EXPECT_EQ(q.first(u"quantidade").toInt(), 0);
    EXPECT_TRUE(q.first(u"id_nota_fiscal").isNull());
    EXPECT_EQ(q.first(u"usuario_criacao").toString(), QStringLiteral("OPERADOR"));
    const QDate depois = QDate::currentDate();
    // Only the date part is compared; the time of the stamp is left unchecked.
    const QDate criacao = q.first(u"data_criacao").toDateTime().date();
    EXPECT_TRUE(criacao == antes || criacao == depois) << criacao.toString(Qt::ISODate).toStdString();
}

// Runs each test of the fixture once for each of the two backends, with backendLabel naming the
// instances.
INSTANTIATE_TEST_SUITE_P(Backends, ErpLabelRoutines,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
