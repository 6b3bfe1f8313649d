// The seeded plant has what the demo and the check weighing need, on both backends.
#include "testsupport/plant_fixture.h"

#include "db/query.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using testsupport::Plant;

// Checks the seeded rows by running queries as the operator, on each backend. SetUp() notes the
// day, creates the plant and opens a session, and the tests hand their SQL to open(), which
// prepares it without running it. They then bind values, run the query and compare rows or counts.
// The fixture holds one such query at a time, so a reference from open() is valid only until the
// next call of open().
class ErpSeed : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        // The seed dates its rows by the day it runs: that day, read once, is the test's "today".
        diaDaSemente_ = QDate::currentDate();
        plant_ = std::make_unique<Plant>(GetParam());
        // The operator's session, not an administrative one, so that {user} and the permission
        // functions give what the operator would see.
        session_ = plant_->openAsOperator();
    }

    db::Query& open(const QString& sql) {
        // Replacing the pointer destroys the query before it. The caller still has to bind the
        // values and call open() on the query it gets back.
        query_ = std::make_unique<db::Query>(*session_, sql);
        return *query_;
    }

    QDate diaDaSemente_;
    std::unique_ptr<Plant> plant_;
    std::unique_ptr<db::Connection> session_;
    // Members are destroyed in reverse order of declaration: the query goes first, then the
    // session it uses, then the plant behind both. Moving them around would break that order.
    std::unique_ptr<db::Query> query_;
};

// The production lines the check list offers the operator: only the active slaughter line of a
// company the user may work with.
TEST_P(ErpSeed, OperatorSeesOneActiveSlaughterLine) {
    db::Query& lines = open(QStringLiteral(
        "select l.id_linha_producao, l.codigo_empresa, l.descricao "
        "  from zelta_pcp.linha_producao l "
        "  join zelta_fis.empresa e on e.codigo_empresa = l.codigo_empresa "
        "  join zelta_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao "
        " where l.ativa = 1 and {fn:ZELTA.PERMISSAO_EMPRESA}(e.codigo_empresa) = 1 "
        "   and l.tipo_processo = 'M' and u.usuario = TRIM({user}) "
        " order by l.descricao"));
    lines.open();
    // Exactly one row also shows that the joins do not repeat the line, for example through a
    // second assignment to the same user.
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.first(u"id_linha_producao").toInt(), 1);
    EXPECT_EQ(lines.first(u"codigo_empresa").toInt(), 1);
}

TEST_P(ErpSeed, TodayHasReleasedAndPendingCheckWeighingsOnTheOperatorLine) {
    db::Query& weighings = open(QStringLiteral(
        "select cpc.situacao, count(*) n "
        "  from zelta_pec.carcaca_pesagem_conferencia cpc "
        "  join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = cpc.id_carcaca_pesagem "
        "  join zelta_pec.lote_abate la on la.id_lote_abate = cp.id_lote_abate "
        "  join zelta_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = la.id_ordem_compra_gado "
        " where oc.id_linha_producao = :linha "
        "   and cpc.data_conferencia >= :inicio and cpc.data_conferencia < :fim "
        " group by cpc.situacao order by cpc.situacao"));
    const QDate today = diaDaSemente_;
    weighings.bind(u"linha", 1.0);
    // The range takes in its start and leaves out its end: for 5 January, from the start of the
    // 5th up to but not including the start of the 6th. A weighing late in the evening still
    // counts, and none counts for two days.
    weighings.bind(u"inicio", today.startOfDay());
    weighings.bind(u"fim", today.addDays(1).startOfDay());
    weighings.open();
    // One row for each state, sorted by its letter, so L is row 0 and P is row 1. A third state on
    // that day would fail here.
    ASSERT_EQ(weighings.rowCount(), 2);
    EXPECT_EQ(weighings.result().at(0, u"situacao").toString(), QStringLiteral("L"));
    // Only a minimum is asked of L, while the count for P below is exact, so the seed may gain L
    // rows but not a second pending one.
    EXPECT_GE(weighings.result().at(0, u"n").toInt(), 5);
    EXPECT_EQ(weighings.result().at(1, u"situacao").toString(), QStringLiteral("P"));
    EXPECT_EQ(weighings.result().at(1, u"n").toInt(), 1);
}

// Shapes the identification and the chamber summary rely on.
TEST_P(ErpSeed, CarcassesCoverTheIdentificationCases) {
    // `what` appears in the failure message, `sql` must return a single count, and `expected` is
    // the exact number, so a change to the seed can require a change here.
    struct Case {
        const char* what;
        const char* sql;
        qint64 expected;
    };
    // The first case counts exceptions, so 0 means that every id has 13 digits; the others count
    // rows that must exist. In the last case the inner joins drop a record whose species group has
    // no tare for its company, so reaching 4 needs the tare rows as well as the records.
    const Case cases[] = {
        {"slaughter record ids print as 13 digits",
         "select count(*) from zelta_pec.registro_abate where length(cast(id_registro_abate as varchar(20))) <> 13",
         0},
        {"every record has a slaughter weighing with both halves",
         "select count(*) from zelta_pec.registro_abate r join zelta_pec.carcaca_pesagem cp "
         "on cp.id_carcaca_pesagem = r.id_carcaca_pesagem where cp.peso1 > 0 and cp.peso2 > 0",
         16},
        {"a carcass with halves in two chambers",
         "select count(*) from zelta_pec.carcaca_pesagem cp "
         "join zelta_mat.endereco_almoxarifado e1 on e1.id_endereco_almoxarifado = cp.id_endereco_almoxarifado "
         "join zelta_mat.endereco_almoxarifado e2 on e2.id_endereco_almoxarifado = cp.id_endereco_almoxarifado_b "
         "where e1.id_camara <> e2.id_camara",
         1},
        {"halves not marked for checking",
         "select count(*) from zelta_pec.historico_abertura_camara_item where conferir_pesagem = 0", 2},
        {"a record without chamber opening items",
         "select count(*) from zelta_pec.registro_abate r where not exists (select 1 from "
         "zelta_pec.historico_abertura_camara_item hi where hi.id_registro_abate = r.id_registro_abate)",
         1},
        {"one quartered half not reversed",
         "select count(*) from zelta_pcp.quarteio where data_estorno is null", 1},
        {"an open slaughter lot",
         "select count(*) from zelta_pec.lote_abate where usuario_encerramento is null and data_encerramento is null",
         1},
        {"stock control version 2, quartering stock per 'E'",
         "select count(*) from zelta.config_zelta where versao_controle_estoque = 2 and gerar_estoque_abate = 'E'",
         1},
        {"a barcode item for the 16-character label",
         "select count(*) from zelta_pcp.item_parametro_codigo_barras i join zelta_pcp.parametro_codigo_barras p "
         "on p.id_parametro_codigo_barras = i.id_parametro_codigo_barras "
         "where p.campo_chave = 16 and i.coluna_relacionada = 'NUMERO_CAIXA' and i.qtd_digitos = 16",
         1},
        {"one employee allowed the second copy",
         "select count(*) from zelta_rh.funcionario where permite_impressao_2_via = 1 and username = 'SUPERVISOR'",
         1},
        {"species tare of the company for the records without slaughter tare",
         "select count(*) from zelta_pec.registro_abate r join zelta_pec.especie_gado e on r.id_especie = e.id_especie_gado "
         "join zelta_pec.tara_grupo_especie t on e.id_grupo_especie = t.id_grupo_especie and r.codigo_empresa = t.codigo_empresa "
         "join zelta_pec.carcaca_pesagem cp on cp.id_carcaca_pesagem = r.id_carcaca_pesagem where cp.tara = 0",
         4},
    };
    for (const Case& c : cases) {
        db::Query& q = open(QString::fromLatin1(c.sql));
        q.open();
        // A count gives one row even when nothing matches, so a missing shape appears as a wrong
        // number in the next check, not as an empty result.
        ASSERT_EQ(q.rowCount(), 1) << c.what;
        EXPECT_EQ(q.result().at(0, 0).toInt(), c.expected) << c.what;
    }
}

TEST_P(ErpSeed, DemoStationHasANetworkScaleByDefaultAndASerialOne) {
    // A null padrao counts as 1, and the descending order puts that item first. Port and weight
    // positions fall back from the item to the station's own row when the item leaves them null.
    // The left join keeps an item that has no scale model.
    db::Query& items = open(QStringLiteral(
        "select coalesce(pbi.padrao, 1) padrao, pbi.comunicacao, pbi.ip, pbi.ip_porta, "
        "       coalesce(pbi.porta, p.porta) porta, b.nome_modelo_balanca, "
        "       coalesce(pbi.posicoes_peso, p.posicoes_peso) posicoes_peso, p.tipo_leitor "
        "  from zelta_pcp.parametro_balanca p "
        "  join zelta_pcp.parametro_balanca_item pbi on pbi.id_parametro_balanca = p.id_parametro_balanca "
        "  left join zelta_pcp.balanca b on b.id_balanca = pbi.id_balanca "
        " where upper(p.estacao) = :estacao and p.codigo_empresa = :empresa "
        " order by padrao desc"));
    // The query puts the stored station name in upper case before comparing, so the bound value
    // must be in upper case too.
    items.bind(u"estacao", QStringLiteral("DEMO"));
    items.bind(u"empresa", 1);
    items.open();
    ASSERT_EQ(items.rowCount(), 2);
    EXPECT_EQ(items.result().at(0, u"comunicacao").toString(), QStringLiteral("I"));
    EXPECT_EQ(items.result().at(0, u"ip").toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(items.result().at(0, u"ip_porta").toInt(), 4001);
    EXPECT_EQ(items.result().at(0, u"posicoes_peso").toInt(), 3);
    // A model name that is not empty shows that the left join found a scale row for the network
    // item.
    EXPECT_FALSE(items.result().at(0, u"nome_modelo_balanca").toString().isEmpty());
    EXPECT_EQ(items.result().at(0, u"tipo_leitor").toString(), QStringLiteral("L"));
    // Row 1 is the item with the lower padrao, so the serial scale is there but is not the
    // default.
    EXPECT_EQ(items.result().at(1, u"comunicacao").toString(), QStringLiteral("S"));
    EXPECT_EQ(items.result().at(1, u"porta").toString(), QStringLiteral("COM3"));
}

// The second copy of the hock label: the company's classification layout is a template layout with
// its printer text at every resolution, whose query gives the three cuts times two sides of an
// animal; a register layout with two registers; one employee may print the second copy, one may not.
TEST_P(ErpSeed, HockLabelsOfTheSecondCopyHaveTheirLayoutsAndPermissions) {
    db::Query& parametros = open(QStringLiteral(
        "select p.quantidade_etiquetas, l.id_layout_exp, l.ativo, l.novo_layout, l.sql, l.layout_etiqueta,"
        "       l.layout_etiqueta_300dpi, l.layout_etiqueta_600dpi"
        "  from zelta_pec.parametros p"
        "  join zelta_ven.layout_exp l on l.id_layout_exp = p.layout_etiqueta_classificacao"
        " where p.codigo_empresa = 1"));
    parametros.open();
    // The inner join gives a row only if the company's parameters point to a layout that exists.
    ASSERT_EQ(parametros.rowCount(), 1);
    EXPECT_GE(parametros.first(u"quantidade_etiquetas").toInt(), 1);
    EXPECT_EQ(parametros.first(u"ativo").toInt(), 1);
    EXPECT_EQ(parametros.first(u"novo_layout").toInt(), 1);
    for (const char16_t* coluna :
         {u"layout_etiqueta", u"layout_etiqueta_300dpi", u"layout_etiqueta_600dpi"}) {
        const QString zpl = parametros.first(coluna).toString();
        // ^XA and ^XZ open and close a label format in ZPL. The text must start and end with
        // exactly these, so even a line break after the last command would fail.
        EXPECT_TRUE(zpl.startsWith(QStringLiteral("^XA")) && zpl.endsWith(QStringLiteral("^XZ")))
            << QString::fromUtf16(coluna).toStdString();
        EXPECT_TRUE(zpl.contains(QStringLiteral("<<CRACHA>>")) && zpl.contains(QStringLiteral("<<BANDA>>")));
    }
    // Kept only to name the layout if the comparison of the pieces fails.
    const qint64 idLayout = parametros.first(u"id_layout_exp").toInt();
    // Runs the SQL stored in the layout itself, so the test covers the seeded query and not a copy
    // of it. It is a local query because open() would destroy the one `parametros` refers to.
    db::Query rotulos(*session_, parametros.first(u"sql").toString());
    rotulos.bind(u"ID_CARCACA_PESAGEM", 5);
    rotulos.open();
    // Each row becomes a short key from ORIGEM and BANDA, so 1 and A give "1A". Sorting makes the
    // check independent of the query's row order, and comparing the whole list catches a repeated
    // piece as well as a missing one: 3 times 2 gives 6 entries.
    QStringList pecas;
    for (int r = 0; r < rotulos.rowCount(); ++r)
        pecas << QString::number(rotulos.result().at(r, u"ORIGEM").toInt()) +
                     rotulos.result().at(r, u"BANDA").toString();
    pecas.sort();
    EXPECT_EQ(pecas, QStringList({"1A", "1B", "2A", "2B", "3A", "3B"})) << "layout " << idLayout;

    // From here on `parametros` is no longer valid, since open() replaces its query. The join with
    // the fields repeats a register once for each field, hence the distinct count, and a register
    // without fields is not counted.
    db::Query& registros = open(QStringLiteral(
        "select count(distinct r.id_layout_exp_registro) from zelta_ven.layout_exp l"
        "  join zelta_ven.layout_exp_registro r on r.id_layout_exp = l.id_layout_exp"
        "  join zelta_ven.layout_exp_campo c on c.id_layout_exp_registro = r.id_layout_exp_registro"
        " where l.novo_layout = 0 and l.ativo = 1"));
    registros.open();
    EXPECT_EQ(registros.result().at(0, 0).toInt(), 2);

    db::Query& permissoes =
        open(QStringLiteral("select username, permite_impressao_2_via from zelta_rh.funcionario"
                            " where username in ('OPERADOR', 'SUPERVISOR') order by username"));
    permissoes.open();
    // Both employees must exist before their rows are read. Ordering by username makes OPERADOR
    // row 0 and SUPERVISOR row 1, and column 1 is the permission.
    ASSERT_EQ(permissoes.rowCount(), 2);
    EXPECT_EQ(permissoes.result().at(0, 1).toInt(), 0) << "OPERADOR may not";
    EXPECT_EQ(permissoes.result().at(1, 1).toInt(), 1) << "SUPERVISOR may";
}

// Each backend has its own seeded plant, so running every check on both shows that the two seeds
// agree on these points.
INSTANTIATE_TEST_SUITE_P(Backends, ErpSeed, ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
