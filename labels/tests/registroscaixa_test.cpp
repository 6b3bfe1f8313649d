/*
 * Exercises the routines that store a printed label's box, link it to other tables and undo it
 * after a failed print, running the tests on SQLite and PostgreSQL. A typical test fills a
 * TEtiqueta with caixa(), stores it through gera(), which leaves the new box id in
 * idLoteEntradaGerado, and passes the same label on to the linking or cancelling routine. The
 * label is the state shared between those calls: its switches decide which tables a cancellation
 * touches, so they must still be set when CancelarEtiqueta runs. Results are read back with SQL on
 * a session other than the host's, so they show committed data.
 */
#include "labels/tests/dadosfixture.h"

#include "db/query.h"
#include "labels/registroscaixa.h"
#include "testsupport/session_loss.h"

#include <QVariantList>

#include <functional>
#include <thread>

namespace {

// The internal labels of the calling screen as the label routines see them: rows and a reopen.
class DatasetTela {
  public:
    // The two callbacks capture this, so the DatasetTela must outlive the object returned here.
    // The first hands over the ID values in row order; the second only counts, which lets a test
    // check whether a reopen was requested.
    EtiquetasInternasTela internas() {
        return {[this] {
                    QVariantList ids;
                    // A row is a QVariantMap keyed by "ID"; a row without that key would put an
                    // invalid QVariant in the list instead of being skipped.
                    for (const QVariant& linha : linhas)
                        ids << linha.toMap().value(QStringLiteral("ID"));
                    return ids;
                },
                [this] { ++reaberturas; }};
    }
    // Filled by the test before the label is generated; the list is read when the callback runs,
    // not when internas() is called.
    QVariantList linhas;
    // One after a box took its internal labels, still zero when the block that assigns them
    // failed.
    int reaberturas = 0;
};

// Fixture of the box tests and base of Prateleira. It adds a ready label and short helpers to the
// connections, message list and SQL helpers inherited from DadosTest.
class RegistrosCaixa : public DadosTest {
  public:
    // A label that passed its checks and records its box.
    static TEtiqueta caixa() {
        // ColunasDaCaixa compares these values with the stored columns one by one, so a value
        // changed here must be changed in its table too; other tests rely on the 12.345 weight,
        // the 14:30 production time and product 101.
        TEtiqueta e;
        // CancelarEtiqueta looks at this switch as well: with it on, cancelling deletes the box;
        // tests that need the box to survive turn it off after generating.
        e.geraLoteEntrada = true;
        e.producao = 1;
        e.numeroCaixa = QStringLiteral("00000001007");
        // The production, expiry and print dates carry a time of day on purpose for the column
        // test: lote_entrada is expected to hold them at midnight.
        e.dataProducao = QDateTime(QDate(2026, 3, 10), QTime(14, 30));
        e.dataValidade = QDateTime(QDate(2026, 6, 10), QTime(9, 15));
        e.dataImpressa = QDateTime(QDate(2026, 3, 11), QTime(8, 0));
        e.dataAbate = QDate(2026, 3, 9);
        e.dataCongelamento = QDateTime(QDate(2026, 3, 12), QTime(0, 0));
        e.sequencialProduto = 101;
        e.pesoLiquido = 12.345;
        e.tipoMovimento = 11;
        e.especieMovimento = QStringLiteral("PRD");
        e.idParametroLote = 3;
        // Stored in the column quantidade, while tara below goes to tara_total; the names differ
        // between label and table.
        e.qtdPC = 4;
        // Text here, but the stored column is expected to compare equal to the number 2.
        e.tipoEmbalagem = QStringLiteral("2");
        e.tara = 1.2;
        e.taraEmbalagem = 0.2;
        e.taraCaixa = 1;
        e.reimpressao = 0;
        e.idTabelaPcp = 500.0;
        e.idIdioma = 1;
        e.idItemTabelaPcp = 501.0;
        e.sexo = QStringLiteral("M");
        e.codigoSif = QStringLiteral("1234");
        e.idLocalProducao = 5;
        e.idLinhaProducao = 1;
        e.idOrdemVenda = 800;
        e.sequencialPedido = 2;
        e.idPallet = 9;
        e.nomeTerminal = QStringLiteral("DEMO");
        e.agruparProcesso = QStringLiteral("G1");
        e.utilizaProcessoProducao = true;
        e.qtdeVara = 2;
        e.taraTotalVara = 0.8;
        e.pesoRecipiente = 0.3;
        return e;
    }

    // The label is taken by reference because GerarLoteEntrada writes the new id into it. A failed
    // generation is reported with the messages shown so far, but does not stop the test: EXPECT is
    // used since ASSERT cannot leave a function that returns a value. The empty defaults mean no
    // screen thread and no internal labels.
    qint64 gera(TEtiqueta& e, const NaTela& naTela = {}, const EtiquetasInternasTela& internas = {}) {
        EXPECT_TRUE(GerarLoteEntrada(e, *database_, mostra(), naTela, internas))
            << textos().join(QLatin1Char('|')).toStdString();
        return e.idLoteEntradaGerado.toLongLong();
    }
    // The column name is pasted into the SQL text, so it must be a plain column name. It reads any
    // box by id, including older ones the test inserted itself.
    db::Value coluna(qint64 id, const QString& nome) {
        return valor(QStringLiteral("select %1 from zelta_pcp.lote_entrada where id_lote_entrada = %2")
                         .arg(nome)
                         .arg(id));
    }
    // Runs a statement on the host's own session (the one the routines use).
    void executaNoHost(const QString& sql) {
        // valor() and conta() read through another session, so what is written here inside an open
        // transaction stays hidden from them until it is committed.
        db::Query q(*host_, sql);
        q.exec();
    }
};

// Stores one fully filled label and compares the columns one at a time, which makes a value
// written to the wrong column show up under that column's name.
TEST_P(RegistrosCaixa, ColunasDaCaixa) {
    TEtiqueta e = caixa();
    const qint64 id = gera(e);
    EXPECT_GT(id, 0);
    EXPECT_TRUE(mensagens.empty());
    // The label says 14:30 on this day; the box keeps the day alone. The expiry at 09:15 and the
    // print at 08:00 are cut in the same way in the table below.
    const QDateTime meiaNoite10(QDate(2026, 3, 10), QTime(0, 0));
    struct Coluna {
        const char* nome;
        QVariant esperado; // double: compared as a number; QDateTime: as a date-time; else as text
    };
    // The C++ type of the expected value picks the comparison, so numbers are written as doubles:
    // 101.0 is compared as a number, whereas a plain 101 would be an int and fall through to the
    // text comparison.
    const Coluna colunas[] = {
        {"numero_caixa", QStringLiteral("00000001007")},
        {"data_producao", meiaNoite10},
        {"sequencial_produto", 101.0},
        {"peso", 12.345},
        {"tipo_movimento", 11.0},
        {"especie_movimento", QStringLiteral("PRD")},
        {"id_parametro_lote", 3.0},
        {"data_validade", QDateTime(QDate(2026, 6, 10), QTime(0, 0))},
        {"quantidade", 4.0},
        {"tipo_embalagem", 2.0},
        {"tara_total", 1.2},
        {"reimpressao", 0.0},
        {"producao", 1.0},
        {"reprocessamento", 0.0},
        {"tara_embalagem", 0.2},
        {"tara_caixa", 1.0},
        {"id_tabela_pcp", 500.0},
        {"id_idioma", 1.0},
        {"id_item_tabela_pcp", 501.0},
        {"data_impressa", QDateTime(QDate(2026, 3, 11), QTime(0, 0))},
        {"data_abate", QDateTime(QDate(2026, 3, 9), QTime(0, 0))},
        {"data_congelamento", QDateTime(QDate(2026, 3, 12), QTime(0, 0))},
        {"sexo", QStringLiteral("M")},
        {"codigo_sif", QStringLiteral("1234")},
        {"id_local_producao", 5.0},
        {"id_linha_producao", 1.0},
        {"id_ordem_venda", 800.0},
        {"sequencial_pedido", 2.0},
        {"id_pallet", 9.0},
        {"nome_terminal", QStringLiteral("DEMO")},
        {"agruparprocesso", QStringLiteral("G1")},
        {"utiliza_processo_producao", 1.0},
        {"qtde_vara", 2.0},
        {"tara_total_vara", 0.8},
        {"peso_recipiente", 0.3},
    };
    for (const Coluna& c : colunas) {
        SCOPED_TRACE(c.nome);
        const db::Value v = coluna(id, QString::fromLatin1(c.nome));
        // Weights such as 12.345 have no exact binary form and the backends may hand them back
        // through different types, hence a tolerance instead of equality.
        if (c.esperado.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), c.esperado.toDouble(), 1e-9);
        else if (c.esperado.typeId() == QMetaType::QDateTime)
            EXPECT_EQ(v.toDateTime(), c.esperado.toDateTime());
        else
            EXPECT_EQ(v.toString(), c.esperado.toString());
    }
    // Unassigned values are nulls.
    for (const char* nome : {"id_lote_anterior", "id_recepcao_origem", "id_rastreio_origem"})
        EXPECT_TRUE(coluna(id, QString::fromLatin1(nome)).isNull()) << nome;
}

// Five optional columns must hold null rather than 0 when the label has no value for them, and the
// real value otherwise.
TEST_P(RegistrosCaixa, ColunasNulasQuandoZero) {
    struct Caso {
        double valor;
        QVariant origem;
        bool nulos;
    };
    // The first two cases separate an origin given as 0 from one not given at all; both must end
    // as null. The third gives 7 to the numeric fields and 8 to the origins, so a mix-up between
    // the two groups would be noticed.
    const Caso casos[] = {{0, 0, true}, {0, QVariant(), true}, {7, 8, false}};
    const char* colunas[] = {"peso_padrao_real", "id_processo", "id_recipiente_industrial",
                             "id_recepcao_origem", "id_rastreio_origem"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        TEtiqueta e = caixa();
        e.pesoPadraoReal = c.valor;
        e.idProcesso = c.valor;
        e.idRecipienteIndustrial = c.valor;
        e.idRecepcaoOrigem = c.origem;
        e.idRastreioOrigem = c.origem;
        const qint64 id = gera(e);
        for (const char* nome : colunas) {
            const db::Value v = coluna(id, QString::fromLatin1(nome));
            EXPECT_EQ(v.isNull(), c.nulos) << nome;
            if (!c.nulos) {
                // The names containing "origem" take the origin value: id_recepcao_origem must be
                // 8, while id_processo must be 7.
                EXPECT_EQ(v.toDouble(), QString::fromLatin1(nome).contains(QLatin1String("origem")) ? 8 : 7)
                    << nome;
            }
        }
    }
}

// Runs two labels through the same TEtiqueta, as a print run does, and expects one
// automatic-production row for each box with its own id and weight.
TEST_P(RegistrosCaixa, DuasEtiquetasComProducaoAutomatica) {
    TEtiqueta e = caixa();
    e.geraProducaoAutomatica = true;
    e.PreEtiquetasLeitura = QStringLiteral("PL0001PL0002");
    e.PreEtiquetaQtdePecas = 5;
    e.PreEtiquetaID = 77;
    const qint64 primeira = gera(e);
    // Only the weight changes between the two labels; the id left by the first call must not keep
    // the second from getting a new box.
    e.pesoLiquido = 7.5;
    const qint64 segunda = gera(e);
    ASSERT_NE(primeira, segunda);
    // Sorting by box id puts the first label in row 0, which holds because the second box gets the
    // higher id.
    db::Query q(*admin_,
                QStringLiteral("select id_producao_automatica, id_lote_entrada, string_plc, mensagem_erro, "
                               "usuario_criacao, origem_automatica, id_pre_etiqueta, id_linha_producao, "
                               "id_tabela_pcp, data_producao, data_criacao "
                               "from zelta_pcp.producao_automatica order by id_lote_entrada"));
    q.open();
    // Must stop the test when it fails, since the code below reads rows 0 and 1 directly.
    ASSERT_EQ(q.rowCount(), 2);
    const db::ResultSet& r = q.result();
    EXPECT_EQ(r.at(0, u"id_lote_entrada").toInt(), primeira);
    EXPECT_EQ(r.at(1, u"id_lote_entrada").toInt(), segunda);
    EXPECT_NE(r.at(0, u"id_producao_automatica"), r.at(1, u"id_producao_automatica"));
    // The text is the reading, then the pieces in two digits, then the weight in grams: 5 pieces
    // become %05% and 12.345 kg becomes 12345g. In the second row 7.5 kg gives 7500g. No arg() is
    // applied, so the percent signs stay literal.
    EXPECT_EQ(r.at(0, u"string_plc").toString(), QStringLiteral("PL0001PL0002%05%12345g"));
    EXPECT_EQ(r.at(1, u"string_plc").toString(), QStringLiteral("PL0001PL0002%05%7500g"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(r.at(i, u"mensagem_erro").toString(),
                  QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
        EXPECT_EQ(r.at(i, u"usuario_criacao").toString(), QStringLiteral("OPERADOR"));
        EXPECT_EQ(r.at(i, u"origem_automatica").toInt(), 0);
        EXPECT_EQ(r.at(i, u"id_pre_etiqueta").toInt(), 77);
        EXPECT_EQ(r.at(i, u"id_linha_producao").toInt(), 1);
        EXPECT_EQ(r.at(i, u"id_tabela_pcp").toInt(), 500);
        // Unlike the box, which stores midnight, this row keeps the full production time of 14:30.
        EXPECT_EQ(r.at(i, u"data_producao").toDateTime(), e.dataProducao);
        // Compared by day alone because the time is that of the moment the row was written.
        EXPECT_EQ(r.at(i, u"data_criacao").toDateTime().date(), hoje_);
    }
}

// Checks that the labels listed on the screen get the new box's id, and that access to the
// screen's dataset goes through the runner the caller supplied.
TEST_P(RegistrosCaixa, EtiquetasInternasVaoParaACaixaNaTela) {
    // Label 33 is left out of the dataset below and serves as the control: it must still have no
    // box afterwards.
    executa(
        QStringLiteral("insert into zelta_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras) values "
                       "(31, 'A'), (32, 'B'), (33, 'C')"));
    DatasetTela dataset;
    dataset.linhas = {QVariantMap{{QStringLiteral("ID"), 31}}, QVariantMap{{QStringLiteral("ID"), 32}}};
    TEtiqueta e = caixa();
    int naTela = 0;
    const qint64 id = gera(
        e,
        [&](const std::function<void()>& trabalho) {
            // The job is run in place before returning, so its results are ready when the routine
            // goes on. A real caller would have to wait for its screen thread in the same way.
            ++naTela;
            trabalho();
        },
        dataset.internas());
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from zelta_pcp.etiqueta_interna where id_lote_entrada = %1")
                  .arg(id)),
        2);
    // A null here shows that the update was limited to the listed ids.
    EXPECT_TRUE(valor(QStringLiteral("select id_lote_entrada from zelta_pcp.etiqueta_interna "
                                     "where id_etiqueta_interna = 33"))
                    .isNull());
    EXPECT_EQ(dataset.reaberturas, 1);
    EXPECT_EQ(naTela, 2); // rows read and the dataset reopened on the screen's thread
}

// Follows a reprocessed box through both directions: generating the new box retires the old one
// and writes its exit movement, and cancelling the new box must bring the old one back.
TEST_P(RegistrosCaixa, ReprocessamentoEDesfeitoNoCancelamento) {
    // Box 50 was produced three days ago and already has movement 1000, created yesterday. The
    // different creation days matter, because the cancellation is expected to remove today's
    // movement and leave this one.
    executa(
        QStringLiteral(
            "insert into zelta_pcp.lote_entrada (id_lote_entrada, numero_caixa, sequencial_produto, peso, "
            "  data_producao, tipo_movimento, especie_movimento, codigo_almoxarifado) "
            "  values (50, 'ANTIGA', 101, 20.5, '%1', 12, 'PRD', 10);"
            "insert into zelta_pcp.conta_corrente_lote (id_conta_corrente_lote, id_lote_entrada, data_criacao) "
            "  values (1000, 50, '%2');")
            .arg(dia(-3), dia(-1)));
    TEtiqueta e = caixa();
    // Both fields are needed: the mark says the label reprocesses a box and the id says which one.
    // They also drive the undo, so the same label is passed to CancelarEtiqueta further down.
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 50;
    const qint64 id = gera(e);
    // The old box is marked both as reprocessed and as cancelled, and the cancellation has to
    // clear both marks.
    EXPECT_EQ(coluna(50, QStringLiteral("reprocessamento")).toInt(), 1);
    EXPECT_EQ(coluna(50, QStringLiteral("cancelado")).toInt(), 1);
    EXPECT_EQ(coluna(id, QStringLiteral("id_lote_anterior")).toInt(), 50);
    // Movement 1000 is excluded by id, which leaves the row that generating the label has just
    // written.
    db::Query cc(*admin_,
                 QStringLiteral("select * from zelta_pcp.conta_corrente_lote where id_lote_entrada = 50 "
                                "and id_conta_corrente_lote <> 1000"));
    cc.open();
    ASSERT_EQ(cc.rowCount(), 1);
    // The movement describes the old box, not the new label: number ANTIGA, weight 20.5 and
    // movement type 12 come from box 50, where the label has 12.345 and 11.
    EXPECT_EQ(cc.first(u"sequencial_produto").toInt(), 101);
    EXPECT_EQ(cc.first(u"codigo_almoxarifado").toInt(), 10);
    EXPECT_EQ(cc.first(u"numero_caixa").toString(), QStringLiteral("ANTIGA"));
    EXPECT_DOUBLE_EQ(cc.first(u"peso").toDouble(), 20.5);
    // The origin is the old box itself, and "S" with quantity 0 is what its exit is recorded with.
    EXPECT_EQ(cc.first(u"id_lote_origem").toInt(), 50);
    EXPECT_EQ(cc.first(u"tipo_movimento").toInt(), 12);
    EXPECT_EQ(cc.first(u"especie_movimento").toString(), QStringLiteral("PRD"));
    EXPECT_EQ(cc.first(u"entrada_saida").toString(), QStringLiteral("S"));
    EXPECT_EQ(cc.first(u"quantidade").toInt(), 0);
    EXPECT_TRUE(cc.first(u"id_nota_fiscal").isNull());
    // The production day is copied from the old box, three days back, rather than set to today.
    EXPECT_EQ(cc.first(u"data_producao").toDateTime().date(), hoje_.addDays(-3));

    // Relies on idLoteEntradaGerado still holding the id of the new box, set by gera() above.
    CancelarEtiqueta(e, QStringLiteral("05-falhou"), *database_);
    EXPECT_EQ(
        conta(
            QStringLiteral("select count(*) from zelta_pcp.lote_entrada where id_lote_entrada = %1").arg(id)),
        0);
    EXPECT_EQ(coluna(50, QStringLiteral("reprocessamento")).toInt(), 0);
    EXPECT_EQ(coluna(50, QStringLiteral("cancelado")).toInt(), 0);
    // Today's movement is gone; yesterday's stays.
    EXPECT_EQ(conta(QStringLiteral(
                  "select count(*) from zelta_pcp.conta_corrente_lote where id_lote_entrada = 50")),
              1);
    // conta() returns the first value of the query, so here it gives an id and not a count; one
    // row is left, and it must be the earlier movement.
    EXPECT_EQ(conta(QStringLiteral("select id_conta_corrente_lote from zelta_pcp.conta_corrente_lote")),
              1000);
}

// Checks the whole failure path of GerarLoteEntrada: false is returned, one message is shown, the
// box is removed and the reason is kept in the exclusion table.
TEST_P(RegistrosCaixa, FalhaNaCaixaMostraCancelaEEncerra) {
    // Takes away the sequence of the automatic-production row. PostgreSQL has a real sequence to
    // drop, while on SQLite a sequence is a row of zelta.sequencia. The box's own id is still
    // available, so the failure comes after the box was numbered.
    executa(
        GetParam() == db::Backend::PostgreSQL
            ? QStringLiteral("drop sequence zelta_pcp.sq_producao_automatica")
            : QStringLiteral("delete from zelta.sequencia where nome = 'zelta_pcp.sq_producao_automatica'"));
    TEtiqueta e = caixa();
    // Without this switch the missing sequence would not be needed and the label would succeed.
    e.geraProducaoAutomatica = true;
    EXPECT_FALSE(GerarLoteEntrada(e, *database_, mostra()));
    // A fixed heading, a carriage return and the error text make up the message; the same string
    // is expected in the exclusion record.
    const QString texto = QStringLiteral(
        "Problemas ao gerar Etiqueta Testeira! \rSequence zelta_pcp.sq_producao_automatica não existe!");
    // Guards the reads of mensagens[0] below, which would be out of range on an empty list.
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].texto, texto);
    EXPECT_EQ(mensagens[0].tamanhoFonte, 12);
    EXPECT_TRUE(mensagens[0].somErro);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada")), 0);
    // The id stays in the label after the failure, which is how the exclusion record of the
    // deleted box can be found. Its reason is "05-" followed by exactly the text shown to the
    // user.
    EXPECT_EQ(valor(QStringLiteral("select motivo_nao_impressao from zelta_pcp.lote_entrada_exclusao "
                                   "where id_lote_entrada = %1")
                        .arg(e.idLoteEntradaGerado.toLongLong()))
                  .toString(),
              QStringLiteral("05-") + texto);
}

// The internal labels are put into the box in one block with its automatic-production row: when that
// row fails, the box is cancelled and no internal label is left pointing at it.
TEST_P(RegistrosCaixa, FalhaNaProducaoAutomaticaNaoDeixaEtiquetasInternasNaCaixaCancelada) {
    executa(
        QStringLiteral("insert into zelta_pcp.etiqueta_interna (id_etiqueta_interna, codigo_barras) values "
                       "(31, 'A'), (32, 'B')"));
    // Makes the last part of the block fail while the internal labels themselves are valid, so
    // only a rollback or an undo can leave them without a box.
    executa(
        GetParam() == db::Backend::PostgreSQL
            ? QStringLiteral("drop sequence zelta_pcp.sq_producao_automatica")
            : QStringLiteral("delete from zelta.sequencia where nome = 'zelta_pcp.sq_producao_automatica'"));
    DatasetTela dataset;
    dataset.linhas = {QVariantMap{{QStringLiteral("ID"), 31}}, QVariantMap{{QStringLiteral("ID"), 32}}};
    TEtiqueta e = caixa();
    e.geraProducaoAutomatica = true;
    EXPECT_FALSE(GerarLoteEntrada(e, *database_, mostra(), {}, dataset.internas()));
    const qint64 id = e.idLoteEntradaGerado.toLongLong();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada")), 0);
    // Looks at the whole table instead of filtering by the box id, so a label pointing at some
    // other box would be caught as well.
    EXPECT_EQ(conta(QStringLiteral(
                  "select count(*) from zelta_pcp.etiqueta_interna where id_lote_entrada is not null")),
              0)
        << "internal labels point at the cancelled box " << id;
    EXPECT_TRUE(valor(QStringLiteral("select motivo_nao_impressao from zelta_pcp.lote_entrada_exclusao "
                                     "where id_lote_entrada = %1")
                          .arg(id))
                    .toString()
                    .startsWith(QStringLiteral("05-")));
    EXPECT_EQ(dataset.reaberturas, 0) << "nothing changed for the screen's dataset";
}

// Covers the three ways a call can go: failed checks, a normal link, and a later label of the same
// run that has nothing left to link.
TEST_P(RegistrosCaixa, LotesDeAbateDaCaixa) {
    TEtiqueta e = caixa();
    const qint64 id = gera(e);
    e.atualizaLoteAbate = 1;
    // Pairs of slaughter lot and pieces. Lot 1 appears twice and must become a single row with 3 +
    // 2 = 5 pieces; lot 2 keeps its 4.
    e.listaLoteAbate = {{1, 3}, {2, 4}, {1, 2}};
    // A label that failed its checks links nothing and keeps its list.
    EXPECT_TRUE(AtualizarLoteAbate(e, false, *database_, mostra()));
    EXPECT_EQ(e.listaLoteAbate.size(), 3u);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada_lote_abate")), 0);

    EXPECT_TRUE(AtualizarLoteAbate(e, true, *database_, mostra()));
    // The list is emptied after linking, which keeps the next label of the run from linking the
    // same pieces again.
    EXPECT_TRUE(e.listaLoteAbate.empty());
    db::Query q(*admin_, QStringLiteral("select id_lote_entrada, id_lote_abate, quantidade_peca "
                                        "from zelta_pcp.lote_entrada_lote_abate order by id_lote_abate"));
    q.open();
    // Three pairs but two rows, since the pairs of one lot are added up.
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.result().at(0, 0).toInt(), id);
    EXPECT_EQ(q.result().at(0, 1).toInt(), 1);
    EXPECT_EQ(q.result().at(0, 2).toInt(), 5);
    EXPECT_EQ(q.result().at(1, 1).toInt(), 2);
    EXPECT_EQ(q.result().at(1, 2).toInt(), 4);
    // The next label of the run finds no list and links nothing.
    EXPECT_TRUE(AtualizarLoteAbate(e, true, *database_, mostra()));
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada_lote_abate")), 2);
}

// The second lot of the list fails after the first was stored: the box is cancelled with a reason
// starting with "06-", where a failure in GerarLoteEntrada gives "05-".
TEST_P(RegistrosCaixa, FalhaNoLoteDeAbateCancelaCom06) {
    TEtiqueta e = caixa();
    const qint64 id = gera(e);
    e.atualizaLoteAbate = 1;
    // The empty QVariant stands for a missing lot id and makes the second link fail; the first
    // pair is valid and is processed before it.
    e.listaLoteAbate = {{1, 3}, {QVariant(), 4}};
    EXPECT_FALSE(AtualizarLoteAbate(e, true, *database_, mostra()));
    // The list is emptied on failure too, so a following label does not inherit it.
    EXPECT_TRUE(e.listaLoteAbate.empty());
    ASSERT_EQ(mensagens.size(), 1u);
    // Only the heading is compared, because the rest is the database's own error text and differs
    // by backend.
    EXPECT_TRUE(mensagens[0].texto.startsWith(QStringLiteral("Problemas ao gerar Etiqueta Testeira! \r")));
    EXPECT_EQ(mensagens[0].tamanhoFonte, 12);
    EXPECT_EQ(valor(QStringLiteral("select motivo_nao_impressao from zelta_pcp.lote_entrada_exclusao "
                                   "where id_lote_entrada = %1")
                        .arg(id))
                  .toString(),
              QStringLiteral("06-") + mensagens[0].texto);
    // The first lot's block was committed before the failure; the failed one left nothing.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada_lote_abate")), 1);
}

// The server terminates the label thread's session inside a box-record block (waiting for a lock
// the block needs): the run reports the lost connection, stores nothing of the block and ends without
// keeping the database object's lock, so the host's next connection works at once.
TEST_P(RegistrosCaixa, SessaoEncerradaNoBlocoDaCaixa) {
    // Other backends have no server process whose session could be ended from outside.
    if (GetParam() != db::Backend::PostgreSQL)
        GTEST_SKIP() << "the server terminates a session on PostgreSQL";
    TEtiqueta e = caixa();
    const qint64 id = gera(e);
    // The box stays (it is not this run's to delete): no statement follows the failed one, so only the
    // end of the block itself can give the session back.
    e.geraLoteEntrada = false;
    e.atualizaLoteAbate = 1;
    e.listaLoteAbate = {{1, 3}};
    bool gravou = true;
    // Keeps the text of an exception that leaves the routine, so that a failed expectation below
    // can print it.
    QString escapou;
    {
        // The helper works through plant_ and takes the table in the mode that blocks all other
        // access, so the host's session has to wait inside its block and is then terminated. The
        // inner braces end the helper before the table is read again; while that lock was held,
        // even the count below would wait.
        testsupport::TerminateWhenBlocked encerra(
            *plant_, QStringLiteral("lock table zelta_pcp.lote_entrada_lote_abate in access exclusive mode"),
            testsupport::backendPid(*host_));
        // Runs on its own thread so that a lock left behind would belong to a thread that has
        // ended. On the test's thread a recursive lock could be taken again and hide the problem.
        std::thread rodada([&] {
            // An exception that escaped a std::thread function would end the whole test program.
            try {
                gravou = AtualizarLoteAbate(e, true, *database_, mostra());
            } catch (const std::exception& erro) {
                escapou = QString::fromUtf8(erro.what()); // the run's own handler shows it
            }
        });
        // Joined before the assertion, since leaving the scope with a joinable thread would
        // terminate the program. It also makes gravou, escapou and the messages readable here
        // without a race.
        rodada.join();
        ASSERT_TRUE(encerra.terminated());
    }
    // gravou began as true, so false proves that the routine returned normally and reported the
    // failure itself.
    EXPECT_FALSE(gravou);
    ASSERT_FALSE(mensagens.empty());
    EXPECT_TRUE(mensagens[0].texto.contains(QStringLiteral("Conexão com o banco de dados perdida.")))
        << mensagens[0].texto.toStdString() << " / " << escapou.toStdString();
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada_lote_abate")), 0);

    // A new session replaces the terminated one; it must stay alive while database_ uses its
    // native handle.
    auto proxima = plant_->openAsOperator();
    // Run under a time limit, because a lock still held by the ended thread would make setHandle
    // or the routine wait without end.
    bool travou = !testsupport::finishesWithin([&] {
        database_->setHandle(GetParam(), proxima->nativeHandle());
        // Filled again because a run empties the list when it fails as well as when it succeeds.
        e.listaLoteAbate = {{1, 3}};
        gravou = AtualizarLoteAbate(e, true, *database_, mostra());
    });
    if (travou) {
        (void)database_.release(); // still locked by the ended thread: must outlive the test
        (void)proxima.release();
        FAIL() << "the database object's lock was left held by the ended run";
    }
    // Reached only when the attempt finished in time, so the value belongs to the second run.
    EXPECT_TRUE(gravou);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada_lote_abate "
                                   "where id_lote_entrada = %1")
                        .arg(id)),
              1);
}

// Cancelling inside a transaction the host opened on its handle ends nothing of it: the host's own
// uncommitted row stays, invisible to others, until the host decides.
TEST_P(RegistrosCaixa, CancelamentoNaoTerminaATransacaoDoHost) {
    // The box switch is off, but the shelf and reprocessing switches are on, so the cancellation
    // still has statements to run inside the host's transaction. Boxes 123 and 50 are not inserted
    // by this test; what matters is the transaction, not the rows changed.
    TEtiqueta e = caixa();
    e.geraLoteEntrada = false;
    e.atualizaPrateleira = true;
    e.reprocessamento = 1;
    e.idLoteAnteriorRep = 50;
    e.idLoteEntradaGerado = 123;
    // Opened before the cancellation, so CancelarEtiqueta finds a transaction in progress and must
    // neither commit nor roll it back.
    host_->begin();
    executaNoHost(QStringLiteral("insert into zelta.clausula_in (chave, numero) values (77, 1)"));
    CancelarEtiqueta(e, QStringLiteral("05-falhou"), *database_);
    // If the transaction were gone, the counts below would say nothing about whose decision ended
    // it.
    ASSERT_TRUE(host_->inTransaction());
    // Read on the host's own session, which sees its uncommitted row; the count after it comes
    // from another session and must be 0. A rollback by the routine would break the first check, a
    // commit the second.
    db::Query propria(*host_, QStringLiteral("select count(*) n from zelta.clausula_in where chave = 77"));
    propria.open();
    EXPECT_EQ(propria.first(u"n").toInt(), 1);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta.clausula_in where chave = 77")), 0);
    host_->rollback();
}

// Product 101's shelves: shelf 1 in corridor 2 (slots 11, 12, 13) and shelf 2 in corridor 1 (slots 21,
// 22, 23), positions 1 to 3; loose shelf 3 (slots 31, 32).
class Prateleira : public RegistrosCaixa {
  public:
    void SetUp() override {
        RegistrosCaixa::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be tested here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Box 70, number CX1, is the one being placed; box 99 only serves to occupy slots.
        executa(QStringLiteral(
            "insert into zelta_pcp.prateleira (id_prateleira, corredor, numero_prateleira, sequencial_produto) "
            "  values (1, 2, 1, 101), (2, 1, 5, 101), (3, 3, 1, NULL);"
            "insert into zelta_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem) values "
            "  (11, 1, 1), (12, 1, 2), (13, 1, 3), (21, 2, 1), (22, 2, 2), (23, 2, 3), (31, 3, 1), (32, 3, 2);"
            "insert into zelta_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (70, 'CX1'), (99, 'OUTRA');"));
    }
    // The slot the box CX1 was put on; 0 when none.
    qint64 coloca(const char* tipo, const char* ocupadas) {
        // Clears the slots and gives the listed ones to box 99, which makes the calls independent
        // of each other. The list goes straight into the SQL, and "0" means no slot is occupied
        // because no slot has that id.
        executa(QStringLiteral("update zelta_pcp.item_prateleira set id_lote_entrada = NULL;"
                               "update zelta_pcp.item_prateleira set id_lote_entrada = 99 "
                               "where id_item_prateleira in (%1)")
                    .arg(QString::fromLatin1(ocupadas)));
        // The label carries the box number and no id, so the routine has to find box 70 through
        // CX1.
        TEtiqueta e;
        e.atualizaPrateleira = true;
        e.tipoPrateleira = QString::fromLatin1(tipo);
        e.sequencialProduto = 101;
        e.numeroCaixa = QStringLiteral("CX1");
        EXPECT_TRUE(AtualizarPrateleira(e, *database_));
        // A query without rows gives a null value, which toInt() turns into 0, the "not placed"
        // result.
        return valor(QStringLiteral("select id_item_prateleira from zelta_pcp.item_prateleira "
                                    "where id_lote_entrada = 70"))
            .toInt();
    }
};

// Fixes the order in which a free slot is chosen for a product, for the loose shelf and for an
// unknown type.
TEST_P(Prateleira, EscolhaDoLugar) {
    struct Caso {
        const char* nome;
        const char* tipo;
        const char* ocupadas;
        qint64 lugar;
    };
    // The position after the highest occupied one is tried first, lower corridor winning: with 21
    // taken, position 2 offers 12 and 22, and 22 is in corridor 1. With 12 taken, position 3 gives
    // 23. Once a last position is taken, the first free slot of each shelf counts: with 13 and 21
    // taken, those are 11 and 22, and corridor 1 wins again although its position is higher. Type
    // "A" looks at the loose shelf alone, so slot 21 has no effect there.
    const Caso casos[] = {
        {"nenhuma ocupada: posição 1 do primeiro corredor", "P", "0", 21},
        {"posição seguinte à mais alta ocupada", "P", "21", 22},
        {"posição seguinte em qualquer prateleira", "P", "12", 23},
        {"uma prateleira cheia: primeira livre de cada uma", "P", "23", 21},
        {"cheia em outro corredor", "P", "13, 21", 22},
        {"avulsa", "A", "0", 31},
        {"avulsa ignora as do produto", "A", "31, 21", 32},
        {"tipo desconhecido não faz nada", "X", "0", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(coloca(c.tipo, c.ocupadas), c.lugar);
    }
}

// Cancelling with the shelf switch alone must free the slot and leave the box row in place.
TEST_P(Prateleira, CancelamentoLiberaOLugar) {
    ASSERT_EQ(coloca("P", "0"), 21);
    TEtiqueta e;
    e.atualizaPrateleira = true;
    // Set by hand, because the label used inside coloca() is gone; the cancellation finds the slot
    // by this id.
    e.idLoteEntradaGerado = 70;
    CancelarEtiqueta(e, QStringLiteral("01-x"), *database_);
    EXPECT_EQ(
        conta(QStringLiteral("select count(*) from zelta_pcp.item_prateleira where id_lote_entrada = 70")),
        0);
    // geraLoteEntrada is off in this label, so the box is not deleted.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada where id_lote_entrada = 70")),
              1);
}

// Marking before the print sets a flag on the box and adds a history row; undoing after a failed
// print clears the flag but keeps the history.
TEST_P(RegistrosCaixa, MarcasDaSegundaVia) {
    executa(QStringLiteral(
        "insert into zelta_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (80, 'CX8')"));
    TEtiqueta e;
    e.seta2ViaImpressa = true;
    e.numeroCaixa = QStringLiteral("CX8");
    e.idLoteEntrada = 80;
    e.idMotivoSegundaVia = 3;
    e.nomeTerminal = QStringLiteral("DEMO");
    // Works on the values set above: the box id, the reason and the terminal name all reappear in
    // the history row.
    MarcarSegundaViaAntesImpressao(e, *database_);
    EXPECT_EQ(coluna(80, QStringLiteral("segunda_via")).toInt(), 1);
    db::Query q(
        *admin_,
        QStringLiteral("select id_lote_entrada, id_motivo_segunda_via, estacao from zelta_pcp.segunda_via"));
    q.open();
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.first(u"id_lote_entrada").toInt(), 80);
    EXPECT_EQ(q.first(u"id_motivo_segunda_via").toInt(), 3);
    EXPECT_EQ(q.first(u"estacao").toString(), QStringLiteral("DEMO"));
    DesmarcarSegundaViaAposFalha(e, *database_);
    EXPECT_EQ(coluna(80, QStringLiteral("segunda_via")).toInt(), 0);
    // The history row survives the undo, so the attempt remains on record.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pcp.segunda_via")), 1);
}

// Follows the print marks of slaughter records through several calls, one condition changed at a
// time.
TEST_P(RegistrosCaixa, MarcasDoRegistroDeAbate) {
    // Two records of badge ZZ01 five days ago, another badge the same day, the same badge another day.
    executa(QStringLiteral(
                "insert into zelta_pec.registro_abate (id_registro_abate, codigo_empresa, id_lote_abate, "
                "id_especie, data_abate, sequencia_abate, cracha) values "
                "(9101, 1, 1, 1, '%1', 901, 'ZZ01A'), (9102, 1, 1, 1, '%1', 902, 'ZZ01B'), "
                "(9103, 1, 1, 1, '%1', 903, 'ZZ02'), (9104, 1, 1, 1, '%2', 904, 'ZZ01')")
                .arg(dia(-5), dia(-6)));
    // Gives one text per record, in id order, as printed/second copy/user. Nulls become empty
    // text, so an untouched record reads "//".
    const auto marcas = [this] {
        db::Query q(
            *admin_,
            QStringLiteral("select imprimiu, segunda_via, usuario_segunda_via from zelta_pec.registro_abate "
                           "where id_registro_abate between 9101 and 9104 order by id_registro_abate"));
        q.open();
        QStringList linhas;
        for (int r = 0; r < q.rowCount(); ++r)
            linhas << QStringLiteral("%1/%2/%3")
                          .arg(q.result().at(r, 0).toString(), q.result().at(r, 1).toString(),
                               q.result().at(r, 2).toString());
        return linhas;
    };
    TEtiqueta e;
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    e.seta2ViaImpressa = true;
    // The badge matches by its beginning: ZZ01 covers ZZ01A and ZZ01B but not ZZ02.
    e.cracha = QStringLiteral("ZZ01");
    e.dataAbate = hoje_.addDays(-5);
    e.codigoEmpresa = 1;
    // Never printed: the second copy marks them printed and leaves the second-copy mark alone.
    MarcarRegistroAbate(e, *database_);
    // Records 9101 and 9102 change; 9103 has another badge and 9104 another day, so both stay
    // untouched.
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("1//"), QStringLiteral("1//"), QStringLiteral("//"),
                                     QStringLiteral("//")}));
    // Printed: the next second copy marks them printed again by the session user.
    MarcarRegistroAbate(e, *database_);
    EXPECT_EQ(marcas(), (QStringList{QStringLiteral("1/1/OPERADOR"), QStringLiteral("1/1/OPERADOR"),
                                     QStringLiteral("//"), QStringLiteral("//")}));
    // A first print of the other day; nothing without the switch or the badge; another company.
    e.seta2ViaImpressa = false;
    // From here the target is record 9104, which belongs to company 1; the next three calls each
    // miss one condition and must leave it alone.
    e.dataAbate = hoje_.addDays(-6);
    e.codigoEmpresa = 2;
    MarcarRegistroAbate(e, *database_);
    e.codigoEmpresa = 1;
    // A badge of blanks must count as missing. Taken as a beginning to match, an empty badge would
    // fit every record of that day.
    e.cracha = QStringLiteral("  ");
    MarcarRegistroAbate(e, *database_);
    e.cracha = QStringLiteral("ZZ01");
    e.setaImpressaoClassificacaoFinalRastreabilidade = false;
    MarcarRegistroAbate(e, *database_);
    // value(3) returns an empty text when the list is too short, so missing rows would fail the
    // comparison and not crash the test.
    EXPECT_EQ(marcas().value(3), QStringLiteral("//"));
    e.setaImpressaoClassificacaoFinalRastreabilidade = true;
    MarcarRegistroAbate(e, *database_);
    // With the conditions met again, a first print sets the printed mark and leaves the
    // second-copy columns null.
    EXPECT_EQ(marcas().value(3), QStringLiteral("1//"));
}

// A cancellation with no switch on must return without a single statement, even though the label
// has a generated id.
TEST_P(RegistrosCaixa, CancelamentoSemNenhumaMarcaNaoUsaOBanco) {
    // A database object that cannot reach any database: any statement would fail.
    Database inalcancavel(QStringLiteral("Sem_Banco"));
    // Uses the backend under test, since the unreachable address is written differently for a
    // server and for a database file.
    inalcancavel.setBackend(GetParam());
    inalcancavel.setParams({GetParam() == db::Backend::PostgreSQL
                                ? QStringLiteral("SERVER NAME=host=/nonexistent port=1 dbname=nada")
                                : QStringLiteral("SERVER NAME=/nonexistent/folder/plant.db")});
    TEtiqueta e;
    e.idLoteEntradaGerado = 1;
    // Not throwing is the evidence: with this database object, an attempted statement would raise
    // an error.
    EXPECT_NO_THROW(CancelarEtiqueta(e, QStringLiteral("04-Falha na impressão"), inalcancavel));
    // The counter-check: one switch makes the same call go to the database and throw, which proves
    // that the object really cannot connect.
    e.geraLoteEntrada = true;
    EXPECT_ANY_THROW(CancelarEtiqueta(e, QStringLiteral("04-Falha na impressão"), inalcancavel));
}

// Each reason, including ones with accents and carriage returns, must reach the exclusion record
// unchanged, together with the mark of a cancelled print.
TEST_P(RegistrosCaixa, CadaMotivoFicaNoRegistroDeExclusao) {
    const QString motivos[] = {
        QStringLiteral("01-ORA-00001: unique constraint violated"),
        QStringLiteral("02-Etiqueta não impressa, faça a pesagem novamente.Layout (5) ! Parametros: \rTotal "
                       "parametros: 0"),
        QStringLiteral("03-Erro ao Imprimir Etiqueta. Verifique Lay-Out de Impressão !"),
        QString::fromUtf8(kMotivoFalhaImpressao),
        QStringLiteral("05-Problemas ao gerar Etiqueta Testeira! \rerro"),
        QStringLiteral("06-Problemas ao gerar Etiqueta Testeira! \rerro"),
    };
    for (const QString& motivo : motivos) {
        SCOPED_TRACE(motivo.toStdString());
        // A new box for each reason, because cancelling deletes the one before; the box number
        // repeats, so the records are told apart by id.
        TEtiqueta e = caixa();
        const qint64 id = gera(e);
        CancelarEtiqueta(e, motivo, *database_);
        EXPECT_EQ(
            conta(QStringLiteral("select count(*) from zelta_pcp.lote_entrada where id_lote_entrada = %1")
                      .arg(id)),
            0);
        db::Query q(*admin_, QStringLiteral("select cancelando_impressao, motivo_nao_impressao, numero_caixa "
                                            "from zelta_pcp.lote_entrada_exclusao where id_lote_entrada = %1")
                                 .arg(id));
        q.open();
        ASSERT_EQ(q.rowCount(), 1);
        // The mark is 1 because the deletion came from a cancelled print; the plain deletion after
        // the loop must give 0.
        EXPECT_EQ(q.first(u"cancelando_impressao").toInt(), 1);
        EXPECT_EQ(q.first(u"motivo_nao_impressao").toString(), motivo);
        EXPECT_EQ(q.first(u"numero_caixa").toString(), e.numeroCaixa);
    }
    // The session's variable is back to 0: a later deletion on the same session is no cancelled print.
    executa(QStringLiteral(
        "insert into zelta_pcp.lote_entrada (id_lote_entrada, numero_caixa) values (90, 'CX9')"));
    // Has to run on the host's session, the one the cancellations used: another session would have
    // its own variable and prove nothing about the reset.
    executaNoHost(QStringLiteral("delete from zelta_pcp.lote_entrada where id_lote_entrada = 90"));
    EXPECT_EQ(conta(QStringLiteral("select cancelando_impressao from zelta_pcp.lote_entrada_exclusao "
                                   "where id_lote_entrada = 90")),
              0);
    // The reason must be cleared along with the mark, or this deletion would carry the text of the
    // last cancelled print.
    EXPECT_TRUE(valor(QStringLiteral("select motivo_nao_impressao from zelta_pcp.lote_entrada_exclusao "
                                     "where id_lote_entrada = 90"))
                    .isNull());
}

// Shared by both suites below, so that a backend added here reaches both.
const auto kBackends = ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL);
INSTANTIATE_TEST_SUITE_P(Backends, RegistrosCaixa, kBackends, testsupport::backendLabel);
// Deriving from RegistrosCaixa does not bring its instantiation along; Prateleira's own tests need
// this line to run.
INSTANTIATE_TEST_SUITE_P(Backends, Prateleira, kBackends, testsupport::backendLabel);

} // namespace
