/*
 * Confirms second copies through the presenter on SQLite and PostgreSQL and checks the result
 * code, the box shown, the filter rows and the label handed over. Most tests store a layout, then
 * parameters pointing at it, then confirm an input made by entrada() and read the fixture's two
 * recorders, feedback_ and etiquetas_. Those recorders last for a whole test, so loops empty what
 * they count. One test starts real label runs instead and compares the bytes that reach two
 * pseudo-terminals.
 */
#include "segundavia/tests/segundaviafixture.h"

#include "db/query.h"
#include "devices/pseudoterminal.h"
#include "labels/tgeraetiquetatesteira.h"

#include <QCoreApplication>
#include <QDate>
#include <QPointer>
#include <QTest>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <mutex>

using db::Backend;
using P = SegundaViaGarraoPresenter;
using R = ResultadoSegundaVia;

namespace {

class SegundaVia : public SegundaViaTest {};

QString txt(const char* fonte) {
    return QString::fromUtf8(fonte);
}

// One input that an input check refuses, and the text it shows.
struct EntradaRecusada {
    const char* caso;
    // Applied to a valid input from entrada(), so the faults it puts in are the only ones.
    std::function<void(EntradaSegundaVia&)> altera;
    const char* texto;
};

TEST_P(SegundaVia, InputChecksInTheirOrderShowTheirTextAndTouchNothing) {
    // The cases with two faults fix the order of the checks: date before sequence, sequence before
    // cut, cut before side. Cases with one fault would pass in whatever order they ran. 1899-12-30
    // is what a Delphi date value of 0 means, and it must count as no date.
    const std::vector<EntradaRecusada> casos = {
        {"no date", [](EntradaSegundaVia& e) { e.dataAbate = QDate(); }, P::kSemDataAbate},
        {"the zero date", [](EntradaSegundaVia& e) { e.dataAbate = QDate(1899, 12, 30); }, P::kSemDataAbate},
        {"no date beats no sequence",
         [](EntradaSegundaVia& e) {
             e.dataAbate = QDate();
             e.sequencia = 0;
         },
         P::kSemDataAbate},
        {"sequence 0", [](EntradaSegundaVia& e) { e.sequencia = 0; }, P::kSemSequencia},
        {"negative sequence", [](EntradaSegundaVia& e) { e.sequencia = -3; }, P::kSemSequencia},
        {"no sequence beats no cut",
         [](EntradaSegundaVia& e) {
             e.sequencia = 0;
             e.traseiro = e.pontaAgulha = e.dianteiro = false;
         },
         P::kSemSequencia},
        {"no cut", [](EntradaSegundaVia& e) { e.traseiro = e.pontaAgulha = e.dianteiro = false; },
         P::kSemPeca},
        {"no cut beats no side",
         [](EntradaSegundaVia& e) {
             e.traseiro = e.pontaAgulha = e.dianteiro = false;
             e.bandaA = e.bandaB = false;
         },
         P::kSemPeca},
        {"no side", [](EntradaSegundaVia& e) { e.bandaA = e.bandaB = false; }, P::kSemBanda},
    };
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    parametros(900, 1);
    // A filter row of an earlier print: a refused input must not rewrite the filter.
    executaNaEstacao(QStringLiteral("insert into zelta.clausula_in (chave, numero) values (1, 7)"));
    for (const EntradaRecusada& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // The recorder spans the loop; without this the second case would already find two boxes.
        feedback_.boxes.clear();
        EntradaSegundaVia e = entrada();
        caso.altera(e);
        EXPECT_EQ(presenter().B_ConfirmarClick(e), R::EntradaRecusada);
        ASSERT_EQ(feedback_.boxes.size(), 1u);
        EXPECT_EQ(feedback_.boxes[0].kind, QStringLiteral("information"));
        EXPECT_EQ(feedback_.boxes[0].title, QStringLiteral("..::Informação::.."));
        EXPECT_EQ(feedback_.boxes[0].text, txt(caso.texto));
        // The planted 7 must still be there. A filter rewritten for an input with its three cuts
        // checked would read 1, 2, 3.
        EXPECT_EQ(clausulaIn(1), QStringList{QStringLiteral("7")});
    }
    EXPECT_TRUE(etiquetas_.empty());
}

TEST_P(SegundaVia, FilterRowsHoldTheCheckedCutsAsNumbersAndTheSidesAsText) {
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    parametros(900, 1);
    // Rows left under keys 1 and 2 must be replaced by the new choice, while key 3, which this
    // print does not use, must keep its row.
    executaNaEstacao(QStringLiteral("insert into zelta.clausula_in (chave, numero) values (1, 7)"));
    executaNaEstacao(QStringLiteral("insert into zelta.clausula_in (chave, caracter) values (2, 'X')"));
    executaNaEstacao(
        QStringLiteral("insert into zelta.clausula_in (chave, caracter) values (3, 'outra chave')"));
    EntradaSegundaVia e = entrada();
    e.pontaAgulha = false;
    e.bandaB = false;
    EXPECT_EQ(presenter().B_ConfirmarClick(e), R::EnviadoEtiquetas);
    // The cuts are numbered 1 traseiro, 2 pontaAgulha, 3 dianteiro. With the second unchecked, 1
    // and 3 remain under key 1; with side B unchecked, just A remains under key 2.
    EXPECT_EQ(clausulaIn(1), (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(clausulaIn(2), QStringList{QStringLiteral("A")});
    EXPECT_EQ(clausulaIn(3), QStringList{QStringLiteral("outra chave")});
}

// Cuts and sides checked, and the (ORIGEM, BANDA) rows the label query then gives.
struct Filtro {
    bool traseiro, pontaAgulha, dianteiro, bandaA, bandaB;
    QStringList linhas;
};

TEST_P(SegundaVia, OnlyTheCheckedCutsAndSidesArePrinted) {
    const std::vector<Filtro> casos = {
        {true, false, false, false, true, {QStringLiteral("1B")}},
        {false, true, true, true, false, {QStringLiteral("2A"), QStringLiteral("3A")}},
        {true,
         true,
         true,
         true,
         true,
         {QStringLiteral("1A"), QStringLiteral("1B"), QStringLiteral("2A"), QStringLiteral("2B"),
          QStringLiteral("3A"), QStringLiteral("3B")}},
    };
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    parametros(900, 1);
    // One presenter serves all three cases, so each confirmation must replace the choice before
    // it. Of the six possible rows, three cuts by two sides, the cases keep one, two and six.
    for (const Filtro& caso : casos) {
        SCOPED_TRACE(caso.linhas.join(QLatin1Char(',')).toStdString());
        etiquetas_.clear();
        EntradaSegundaVia e = entrada();
        e.traseiro = caso.traseiro;
        e.pontaAgulha = caso.pontaAgulha;
        e.dianteiro = caso.dianteiro;
        e.bandaA = caso.bandaA;
        e.bandaB = caso.bandaB;
        ASSERT_EQ(presenter().B_ConfirmarClick(e), R::EnviadoEtiquetas);
        ASSERT_EQ(etiquetas_.size(), 1u);
        const db::ResultSet rs = linhas(etiquetas_[0].sqlFixaImpressao);
        QStringList obtidas;
        for (int r = 0; r < rs.rowCount(); ++r)
            obtidas << QString::number(rs.at(r, u"ORIGEM").toInt()) + rs.at(r, u"BANDA").toString();
        // Only the set of rows counts here, so the order in which the query gives them is taken
        // out.
        obtidas.sort();
        EXPECT_EQ(obtidas, caso.linhas);
    }
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
}

// Messages of the label thread, recorded.
class AvisosGravados final : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int, bool) override { textos << texto; }
    QStringList textos;
};

// What a pseudo-terminal's device side received.
QByteArray recebido(const devices::PseudoTerminal& pty) {
    QByteArray dados;
    char bloco[4096];
    pollfd p{pty.mestre(), POLLIN, 0};
    // Reads until nothing has arrived for 200 ms, so output that comes in pieces is joined, and
    // silence from the start gives an empty array. A hang-up with no data left sets no POLLIN and
    // ends the loop too.
    while (::poll(&p, 1, 200) > 0 && (p.revents & POLLIN)) {
        const ssize_t n = ::read(pty.mestre(), bloco, sizeof bloco);
        if (n <= 0)
            break;
        dados.append(bloco, static_cast<qsizetype>(n));
    }
    return dados;
}

// Each run prints the cuts and sides chosen when it was confirmed, even when another confirmation
// comes while it still waits for the printer (behind the print lock of another run).
TEST_P(SegundaVia, EachRunPrintsTheCutsAndSidesOfItsOwnConfirmation) {
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    // Makes each printed row spell its own cut and side, so the bytes on the port show which rows
    // were printed. It has to follow layout(), which inserts the row afresh without this column.
    executa(QStringLiteral("update zelta_ven.layout_exp set layout_etiqueta = '<<ORIGEM>><<BANDA>>' "
                           "where id_layout_exp = 900"));
    parametros(900, 1);
    AvisosGravados avisos;
    // A QPointer turns null when its object is destroyed. Nothing in the test deletes the runs, so
    // null means that a run is over and its object gone.
    std::vector<QPointer<TGeraEtiquetaTesteira>> execucoes;
    SegundaViaGarraoPresenter tela(*database_, [&](const TEtiqueta& e) {
        execucoes.emplace_back(
            new TGeraEtiquetaTesteira(e, false, *database_, avisos, std::chrono::milliseconds(0)));
    });
    devices::PseudoTerminal primeira, segunda;
    EntradaSegundaVia traseiroB = entrada(primeira.caminho());
    traseiroB.pontaAgulha = traseiroB.dianteiro = traseiroB.bandaA = false;
    EntradaSegundaVia dianteirosA = entrada(segunda.caminho());
    dianteirosA.traseiro = dianteirosA.bandaB = false;
    {
        // Holding the print lock keeps the first run from printing before the second confirmation
        // has made a different choice. Leaving the block releases it, also when an ASSERT returns
        // early.
        std::lock_guard outraExecucao(TFixCriticalSection::instancia());
        ASSERT_EQ(tela.B_ConfirmarClick(traseiroB), R::EnviadoEtiquetas);
        ASSERT_EQ(tela.B_ConfirmarClick(dianteirosA), R::EnviadoEtiquetas);
    }
    ASSERT_EQ(execucoes.size(), 2u);
    // The runs use avisos and the pseudo-terminals, which are local to this test, so both runs
    // must be gone before it returns. qWaitFor keeps processing events meanwhile.
    EXPECT_TRUE(QTest::qWaitFor([&] { return execucoes[0].isNull() && execucoes[1].isNull(); }, 60000));
    // Were the choice shared between runs, the first port would get 2A and 3A, the choice
    // confirmed last.
    EXPECT_EQ(recebido(primeira), QByteArray("1B\r\n"));
    EXPECT_EQ(recebido(segunda), QByteArray("2A\r\n3A\r\n"));
    EXPECT_TRUE(avisos.textos.isEmpty()) << avisos.textos.join(QLatin1Char('|')).toStdString();
}

TEST_P(SegundaVia, AQueryWithoutCutOrSideOrWithANullOneIsPrintedWhole) {
    // Gives BANDA but no ORIGEM, so the pair to filter by is incomplete.
    const QString semColunas = QStringLiteral(
        "select r.cracha, b.banda as BANDA from zelta_pec.registro_abate r\n"
        " cross join (select 'A' as banda union all select 'B') b where r.id_carcaca_pesagem = :ID_CARCACA_PESAGEM");
    // Has both columns, but ORIGEM is null in its rows and matches no cut.
    const QString origemNula =
        QStringLiteral("select r.cracha, null as ORIGEM, 'B' as BANDA from zelta_pec.registro_abate r\n"
                       " where r.cracha = :CRACHA");
    for (const QString& sql : {semColunas, origemNula}) {
        SCOPED_TRACE(sql.toStdString());
        etiquetas_.clear();
        layout(900, sql, 1, 1);
        parametros(900, 1);
        EntradaSegundaVia e = entrada();
        // With just dianteiro and side A checked, a filter by side alone would drop the B rows of
        // the first query and all rows of the second.
        e.traseiro = e.pontaAgulha = false;
        e.bandaB = false;
        ASSERT_EQ(presenter().B_ConfirmarClick(e), R::EnviadoEtiquetas);
        ASSERT_EQ(etiquetas_.size(), 1u);
        EXPECT_EQ(etiquetas_[0].sqlFixaImpressao, sql) << "the layout query unchanged";
        EXPECT_EQ(linhas(etiquetas_[0].sqlFixaImpressao).rowCount(), linhas(sql).rowCount());
        // Without this, the equal row counts above could both be 0.
        EXPECT_GE(linhas(sql).rowCount(), 1);
    }
}

TEST_P(SegundaVia, ATemplateLayoutIsHandedToTheLabelThreadWithTheSlaughterRecord) {
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    parametros(900, 2);
    EXPECT_EQ(presenter().B_ConfirmarClick(entrada(QStringLiteral("COM2"))), R::EnviadoEtiquetas);
    ASSERT_EQ(etiquetas_.size(), 1u);
    const TEtiqueta& e = etiquetas_[0];
    EXPECT_TRUE(e.imprimeTesteira);
    EXPECT_FALSE(e.geraLoteEntrada);
    EXPECT_FALSE(e.validaTesteira);
    EXPECT_FALSE(e.etiquetaInterna);
    EXPECT_EQ(e.qtdEtiquetas, 2);
    EXPECT_EQ(e.portaImpressora, QStringLiteral("COM2"));
    EXPECT_EQ(e.idLayoutImpressao, 900.0);
    EXPECT_EQ(e.cracha, QStringLiteral("BR0005"));
    EXPECT_EQ(e.dataAbate.toDateTime(), QDateTime(hoje_, QTime(0, 0)));
    EXPECT_EQ(e.codigoEmpresa.toLongLong(), 1);
    EXPECT_EQ(e.idCarcacaPesagem.toLongLong(), 5);
    // The cut and side filter is added to the layout's query, whose text stays whole inside the
    // result. For a query that cannot be filtered the two texts are equal.
    EXPECT_TRUE(e.sqlFixaImpressao.contains(QString::fromUtf8(kSqlPecasBandas)));
    EXPECT_EQ(e.sqlFixaImpressao, presenter().sqlLayout());
    EXPECT_EQ(presenter().porta(), QStringLiteral("COM2"));
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
}

TEST_P(SegundaVia, CopiesNullOrZeroPrintOneAndOtherwiseTheStoredNumber) {
    // Stored quantity and copies expected: null and 0 both fall back to 1.
    const std::pair<db::Value, int> casos[] = {{db::Value(), 1}, {0, 1}, {1, 1}, {3, 3}};
    layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
    for (const auto& [quantidade, copias] : casos) {
        SCOPED_TRACE(quantidade.toString().toStdString());
        etiquetas_.clear();
        parametros(900, quantidade);
        ASSERT_EQ(presenter().B_ConfirmarClick(entrada()), R::EnviadoEtiquetas);
        ASSERT_EQ(etiquetas_.size(), 1u);
        EXPECT_EQ(etiquetas_[0].qtdEtiquetas, copias);
    }
}

// A data check that stops the print, and the box it shows.
struct Parada {
    const char* caso;
    // Gets the fixture to change the stored data and the input to change what was typed; each case
    // uses one of the two.
    std::function<void(SegundaViaTest&, EntradaSegundaVia&)> prepara;
    R resultado;
    const char* tipo;
    QString texto;
};

TEST_P(SegundaVia, DataChecksStopThePrintWithTheirBoxes) {
    const QString semLayout =
        QStringLiteral("É necessário informar o layout e quantidade de etiquetas a ser impressa no programa "
                       "\"Parâmetros Compra de Gado\" !");
    // Null, 0 and a missing parameters row all count as no layout. An id that is set but finds no
    // active layout, be it 900 switched off or 905 that does not exist, gives the other text with
    // the id in it. A layout query without rows ends like a missing slaughter record, with
    // SemDados.
    const std::vector<Parada> casos = {
        {"no slaughter record for the sequence",
         [](SegundaViaTest&, EntradaSegundaVia& e) { e.sequencia = 99; }, R::SemDados, "error",
         txt(P::kSemDados)},
        {"no slaughter record for the date",
         [](SegundaViaTest&, EntradaSegundaVia& e) { e.dataAbate = e.dataAbate.addDays(-30); }, R::SemDados,
         "error", txt(P::kSemDados)},
        {"no layout named", [](SegundaViaTest& t, EntradaSegundaVia&) { t.parametros(db::Value(), 1); },
         R::SemLayout, "warning", semLayout},
        {"layout 0", [](SegundaViaTest& t, EntradaSegundaVia&) { t.parametrosSemLayout(0); }, R::SemLayout,
         "warning", semLayout},
        {"no parameters row for the company",
         [](SegundaViaTest& t, EntradaSegundaVia&) {
             t.executa(QStringLiteral("delete from zelta_pec.parametros where codigo_empresa = 1"));
         },
         R::SemLayout, "warning", semLayout},
        {"inactive layout",
         [](SegundaViaTest& t, EntradaSegundaVia&) {
             t.layout(900, QString::fromUtf8(kSqlPecasBandas), 0, 1);
         },
         R::LayoutInativo, "error",
         QStringLiteral("O Layout (900) encontra-se inativo! Por favor, verifique! ")},
        {"missing layout", [](SegundaViaTest& t, EntradaSegundaVia&) { t.parametrosSemLayout(905); },
         R::LayoutInativo, "error",
         QStringLiteral("O Layout (905) encontra-se inativo! Por favor, verifique! ")},
        {"layout query without rows",
         [](SegundaViaTest& t, EntradaSegundaVia&) {
             t.layout(
                 900,
                 QStringLiteral("select r.cracha from zelta_pec.registro_abate r where r.cracha = :CRACHA "
                                "and 1 = 0"),
                 1, 1);
         },
         R::SemDados, "error", txt(P::kSemDados)},
    };
    for (const Parada& caso : casos) {
        SCOPED_TRACE(caso.caso);
        // Every round starts from the same valid data, since a case may have switched the layout
        // off, emptied its query or deleted the parameters row. The layout comes first because the
        // new parameters row points at 900, which PostgreSQL checks by a foreign key.
        layout(900, QString::fromUtf8(kSqlPecasBandas), 1, 1);
        executa(QStringLiteral("delete from zelta_pec.parametros where codigo_empresa = 1"));
        executa(QStringLiteral("insert into zelta_pec.parametros (codigo_empresa, tara_pesagem_carcaca, "
                               "utiliza_desclassificacao_banda, layout_etiqueta_classificacao, "
                               "quantidade_etiquetas) values (1, 2.4, 1, 900, 1)"));
        feedback_.boxes.clear();
        etiquetas_.clear();
        EntradaSegundaVia e = entrada();
        // Comes after the reset, which would otherwise undo the change.
        caso.prepara(*this, e);
        EXPECT_EQ(presenter().B_ConfirmarClick(e), caso.resultado);
        ASSERT_EQ(feedback_.boxes.size(), 1u);
        EXPECT_EQ(feedback_.boxes[0].kind, QString::fromLatin1(caso.tipo));
        EXPECT_EQ(feedback_.boxes[0].text, caso.texto);
        EXPECT_TRUE(etiquetas_.empty());
    }
}

TEST_P(SegundaVia, TheLayoutQueryGetsOnlyTheSlaughterValuesItUses) {
    // Date, company and badge of the record, each only where the query names it.
    layout(900,
           QStringLiteral(
               "select r.sequencia_abate from zelta_pec.registro_abate r\n"
               " where r.data_abate = :DATA_ABATE and r.codigo_empresa = :EMPRESA and r.cracha = :CRACHA"),
           1, 1);
    parametros(900, 1);
    // A layout query without rows would end in SemDados, so this result shows that all three
    // parameters got the values of the record. The query does not name ID_CARCACA_PESAGEM, and
    // having no ORIGEM or BANDA it is printed whole.
    EXPECT_EQ(presenter().B_ConfirmarClick(entrada()), R::EnviadoEtiquetas)
        << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
}

// Every test above runs once on each backend, so the SQL in them has to be valid on both.
INSTANTIATE_TEST_SUITE_P(Backends, SegundaVia, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
