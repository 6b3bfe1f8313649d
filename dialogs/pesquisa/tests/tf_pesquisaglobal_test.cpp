/*
 * Checks the search dialog from the operator's side: text functions first, then the live window
 * driven by synthetic keys and mouse clicks. The first test calls the statement and pattern
 * helpers directly, with no window or database. The others are parameterised by backend and share
 * one path: setSql, a script handed to ModalDriver, then Open, which blocks until the script
 * closes the dialog. The script copies what the grid shows into local lists, and the expectations
 * on those lists run after Open has returned. The expected codes, row counts and texts rest on the
 * seeded chambers and cattle owners, so a change to that seed changes them too.
 */
#include "pesquisa/pesquisasql.h"
#include "pesquisa/tests/pesquisaplant.h"
#include "pesquisa/tf_pesquisaglobal.h"

#include "core/errorhandler.h"
#include "core/feedback.h"
#include "core/testing/recordingfeedback.h"
#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "pesquisa/tests/textoscortados.h"

#include "db/error.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

using db::Backend;
using testing_support::ModalDriver;

TEST(PesquisaGlobalOrdem, AlternaAscendenteEDescendente) {
    struct Caso {
        const char* sql;
        const char* esperado;
    };
    // The statement's line breaks stay: a "--" comment ends at its line and a sort after a comment on
    // the last line starts a line of its own.
    const Caso casos[] = {
        {"select a from t\n", "select a from t\n order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t\nwhere a > 1\n",
         "select a from t\n where a > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t\nwhere a > 1\norder by b\n",
         "select a from t\n where a > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\" ASC /* ORDER ASC */",
         "select a from t  order by \"A\" DESC /* ORDER DESC */"},
        {"select a from t order by \"A\" DESC /* ORDER DESC */",
         "select a from t  order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\"", "select a from t "},
        {"select a -- code\nfrom t\nwhere a > 1\n",
         "select a -- code\nfrom t\n where a > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a\nfrom t\nwhere a > 1 -- filter\n",
         "select a\nfrom t\n where a > 1 -- filter\n order by \"A\" ASC /* ORDER ASC */"},
    };
    // The column name goes in bare as A and comes out quoted as "A". The input is streamed on
    // failure to tell which case broke, since the loop has a single expectation.
    for (const Caso& c : casos)
        EXPECT_EQ(pesquisa::sqlOrdenadoAlternando(QString::fromUtf8(c.sql), QStringLiteral("A")),
                  QString::fromUtf8(c.esperado))
            << c.sql;
    // The word is trimmed and put in upper case, then the mode places the wildcard: 0 on both
    // sides, 1 after the word, 2 before it. The upper case matters because the statements below
    // compare upper(column) with the pattern.
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 0), QStringLiteral("%AB%"));
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 1), QStringLiteral("AB%"));
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 2), QStringLiteral("%AB"));
}

// Adds nothing to the plant fixture; the separate name gives these tests their own suite, which
// the instantiation at the end runs per backend.
class PesquisaGlobal : public PesquisaPlant {};

// Reads the first column through the view's model, so the list holds the displayed texts in their
// displayed order; this is what lets the tests compare sort results directly.
QStringList coluna0(ui::TF_PesquisaGlobal& d) {
    QStringList c;
    auto* m = d.grdPesquisa->view()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        c << m->index(r, 0).data().toString();
    return c;
}

// Word search by mode (Enter in the search text, F3 in the grid), title clicks ascending, descending,
// ascending, Enter in the grid accepts and GetResults gives every column of the row.
TEST_P(PesquisaGlobal, PalavraOrdemEResultados) {
    // The database is passed as a function, which the dialog calls at setSql and not while it is
    // being built.
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.WordSearch = true;
    // ResultField counts from 1, so 2 makes Open return the description while the code remains
    // available through GetResults(1).
    dialogo.ResultField = 2;
    dialogo.setSql(QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara\n"
                                  "where upper(descricao) like :WordSearch\n"));
    std::vector<QStringList> ordens;
    // The script has to be registered before Open, because Open does not return while the dialog
    // is up. It runs with the rows already loaded by the show event.
    ModalDriver driver([&](QWidget*) {
        EXPECT_EQ(dialogo.linhasNaGrade(), 3) << "an empty text lists every row";
        // Content mode is the default, so this searches for %FILIAL%, which matches C10 alone.
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("filial"));
        QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Return);
        EXPECT_EQ(coluna0(dialogo), QStringList{QStringLiteral("C10")});
        // The click lands near the left edge, on the round indicator, because the middle of a
        // stretched radio button can lie outside the part that reacts.
        QTest::mouseClick(dialogo.rbIniciado, Qt::LeftButton, {},
                          QPoint(4, dialogo.rbIniciado->height() / 2));
        // The Enter search moved the focus to the grid, so the text needs it back; selecting
        // everything makes the typed word replace the old one.
        dialogo.edtPesquisa->setFocus();
        dialogo.edtPesquisa->selectAll();
        // With the "starts with" mode the pattern is CAMARA FRIA 0%, which keeps C01 and C02 and
        // drops C10.
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("camara fria 0"));
        // F3 searches while the grid has the focus.
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_F3);
        EXPECT_EQ(dialogo.linhasNaGrade(), 2);
        dialogo.edtPesquisa->setFocus();
        dialogo.edtPesquisa->selectAll();
        // The shorter prefix CAMARA% brings all three rows back, giving the title clicks below
        // enough rows to tell the two orders apart.
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("camara"));
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_F3);
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        for (int i = 0; i < 3; ++i) {
            // Mouse events of a header go to its viewport. The point is five pixels inside the
            // first section, measured from where the section is currently drawn.
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(0) + 5, titulo->height() / 2));
            ordens.push_back(coluna0(dialogo));
        }
        dialogo.grdPesquisa->view()->setFocus();
        // The reload after the last sort made row 0 current, so Enter accepts C01, the first code
        // in ascending order.
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Return);
    });
    const QVariant r = dialogo.Open();
    // Stops here if the script did not run, since the lists it fills would be empty and ordens[0]
    // below would be out of range.
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    const QStringList asc{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C10")};
    const QStringList desc{QStringLiteral("C10"), QStringLiteral("C02"), QStringLiteral("C01")};
    ASSERT_EQ(ordens.size(), 3u);
    EXPECT_EQ(ordens[0], asc);
    EXPECT_EQ(ordens[1], desc);
    EXPECT_EQ(ordens[2], asc);
    EXPECT_EQ(r.toString(), QStringLiteral("CAMARA FRIA 01 - RESFRIAMENTO"));
    EXPECT_EQ(dialogo.GetResults(1).toString(), QStringLiteral("C01"));
    // The sorts rewrote the end of the statement only: the condition still holds the parameter
    // name, not the word that was searched.
    EXPECT_TRUE(dialogo.sql().contains(QStringLiteral("where upper(descricao) like :WordSearch")));
}

// A title whose column the statement cannot sort by: two columns of a join share the name, so the
// sort by that name is ambiguous on the server. The operator gets "Erro no filtro!" with the error
// icon, the statement in force stays, and the dialog goes on working: the rows are still listed,
// another title sorts, Enter accepts.
TEST_P(PesquisaGlobal, ErroNoFiltroMantemODialogo) {
    // The dialog's message box is recorded here, so the script can inspect it and go on. The
    // recorder is declared before the scope object that refers to it and therefore outlives it.
    testing_support::RecordingFeedback caixas;
    ui::ScopedFeedback feedback(caixas);
    // Counts what reaches the error handler; the refused sort reports through its own box and must
    // not arrive here as well.
    int erros = 0;
    ui::ScopedErrorHandler handler([&](const QString&) { ++erros; });
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.ResultField = 1;
    // codigo_camara is selected from both c and o, which makes a sort by that name ambiguous,
    // while DESCRICAO occurs once. The initial descending order gives C10, C02, C01, a sequence
    // that an ascending sort cannot produce by accident.
    const QString sql = QStringLiteral(
        "select c.codigo_camara, c.descricao DESCRICAO, o.codigo_camara from zelta_mat.camara c\n"
        "join zelta_mat.camara o on o.codigo_camara = c.codigo_camara\n"
        "order by c.descricao desc\n");
    dialogo.setSql(sql);
    QStringList depoisDoErro;
    QStringList ordenado;
    ModalDriver driver([&](QWidget*) {
        // An ASSERT inside the script leaves the lambda only, so the clicks and the closing Enter
        // after it are not sent.
        ASSERT_EQ(dialogo.linhasNaGrade(), 3);
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        const auto clica = [&](int coluna) {
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(coluna) + 5, titulo->height() / 2));
        };
        clica(0);
        // The count is asserted before boxes[0] is read. One click must give exactly one box.
        ASSERT_EQ(caixas.boxes.size(), 1u);
        EXPECT_EQ(caixas.boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(caixas.boxes[0].text, QStringLiteral("Erro no filtro!"));
        EXPECT_EQ(dialogo.sql(), sql);
        EXPECT_TRUE(dialogo.isVisible());
        depoisDoErro = coluna0(dialogo);
        // Sorting by the unique column replaces the statement's own descending sort with an
        // ascending one, and the box count stays at one.
        clica(1);
        ordenado = coluna0(dialogo);
        EXPECT_EQ(caixas.boxes.size(), 1u);
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Return);
    });
    const QVariant r = dialogo.Open();
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(erros, 0) << "the failed sort ends silently";
    // The caller's original order is still on display after the refused sort, so the rows were
    // neither lost nor rearranged.
    EXPECT_EQ(depoisDoErro,
              (QStringList{QStringLiteral("C10"), QStringLiteral("C02"), QStringLiteral("C01")}));
    EXPECT_EQ(ordenado, (QStringList{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C10")}));
    EXPECT_TRUE(dialogo.sql().contains(QStringLiteral("ASC /* ORDER ASC */")));
    EXPECT_EQ(r.toString(), QStringLiteral("C01"));
}

// The dialog is reused: a second caller's statement with as many columns but other names gets its
// own columns (titles, cells, a title sort by its own names).
TEST_P(PesquisaGlobal, DuasPesquisasNaMesmaInstancia) {
    testing_support::RecordingFeedback caixas;
    ui::ScopedFeedback feedback(caixas);
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    // One caller's turn: its statement, the titles it should show and its first column after one
    // title click.
    struct Pesquisa {
        const char* sql;
        QStringList titulos;
        QStringList primeiraColunaOrdenada;
    };
    // Both statements have two columns on purpose: a dialog that compared only the number of
    // columns would keep the first caller's titles and fields.
    const Pesquisa pesquisas[] = {
        {"select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara",
         {"CODIGO", "DESCRICAO"},
         {"C01", "C02", "C10"}},
        {"select uf ESTADO, municipio MUNICIPIO from zelta_pec.pecuarista where id_pecuarista > 2",
         {"ESTADO", "MUNICIPIO"},
         {"PA", "RS", "RS"}},
    };
    for (const Pesquisa& pesquisa : pesquisas) {
        SCOPED_TRACE(pesquisa.sql);
        // A new statement on the same dialog object; the grid still carries the columns of the
        // previous round until the dialog is shown again.
        dialogo.setSql(QString::fromUtf8(pesquisa.sql));
        QStringList titulos;
        QStringList ordenada;
        // Turns false at the first empty cell, which is what a column still bound to the other
        // statement's field name would show.
        bool celulasCheias = true;
        ModalDriver driver([&](QWidget*) {
            auto* modelo = dialogo.grdPesquisa->view()->model();
            // Titles are compared in upper case, so the check does not depend on the case in which
            // a backend reports an unquoted alias.
            for (int c = 0; c < modelo->columnCount(); ++c)
                titulos << modelo->headerData(c, Qt::Horizontal).toString().toUpper();
            for (int r = 0; r < modelo->rowCount(); ++r)
                for (int c = 0; c < modelo->columnCount(); ++c)
                    celulasCheias = celulasCheias && !modelo->index(r, c).data().toString().isEmpty();
            QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(0) + 5, titulo->height() / 2));
            ordenada = coluna0(dialogo);
            QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Escape);
        });
        // Escape cancels, and a cancelled Open returns an invalid QVariant.
        EXPECT_FALSE(dialogo.Open().isValid());
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        EXPECT_EQ(titulos, pesquisa.titulos);
        EXPECT_TRUE(celulasCheias);
        EXPECT_EQ(ordenada, pesquisa.primeiraColunaOrdenada);
        // No box means the title sort was accepted under the new statement's own column name.
        EXPECT_TRUE(caixas.boxes.empty());
    }
}

// A "--" comment in the caller's statement: a title sort keeps the search's filter and sorts; the
// caller's own parameters are bound through the dialog and kept by searches and sorts.
TEST_P(PesquisaGlobal, ComentarioEParametrosDoChamador) {
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.WordSearch = true;
    // The first "--" stands in the middle of the statement and the second ends it. An order by
    // joined to that last line would be swallowed by the comment, and the sort would be lost
    // without an error.
    dialogo.setSql(QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO\n"
                                  "  from zelta_mat.camara -- as câmaras da empresa\n"
                                  " where codigo_empresa = :empresa\n"
                                  "   and upper(descricao) like :WordSearch -- texto do operador\n"));
    // Must follow setSql, because the value is stored with the statement. A name that the
    // statement does not contain throws, as the next line checks.
    dialogo.defineParametro(QStringLiteral("empresa"), 1);
    EXPECT_THROW(dialogo.defineParametro(QStringLiteral("outro"), 1), db::Error);
    std::vector<QStringList> listas;
    // Until a title is clicked the statement has no order by and the server may return rows in any
    // order, so the codes are sorted before comparison.
    const auto ordenadas = [&] {
        QStringList c = coluna0(dialogo);
        c.sort();
        return c;
    };
    ModalDriver driver([&](QWidget*) {
        listas.push_back(ordenadas());
        // Searches for %02%, which leaves C02 among the rows of company 1.
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("02"));
        QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Return);
        listas.push_back(ordenadas());
        dialogo.edtPesquisa->setFocus();
        dialogo.edtPesquisa->selectAll();
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("fria"));
        QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Return);
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(0) + 5, titulo->height() / 2));
            // Uses the displayed order as it is, since here the order itself is under test.
            listas.push_back(coluna0(dialogo));
        }
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Escape);
    });
    dialogo.Open();
    ASSERT_TRUE(driver.ran());
    const QStringList empresa1{QStringLiteral("C01"), QStringLiteral("C02")};
    ASSERT_EQ(listas.size(), 4u);
    // C10 is absent although no word was typed, which shows that the company parameter is already
    // in force at the opening.
    EXPECT_EQ(listas[0], empresa1) << "company 1 only";
    EXPECT_EQ(listas[1], QStringList{QStringLiteral("C02")});
    EXPECT_EQ(listas[2], empresa1) << "sorted ascending, filtered";
    EXPECT_EQ(listas[3], (QStringList{QStringLiteral("C02"), QStringLiteral("C01")})) << "descending";
}

// Each column as wide as its title and the texts of the rows shown (the seed's chamber descriptions
// and its accented cattle owners and towns): at the opening, after a search that narrows the list
// and after one that lists every row again; the reused dialog with another caller's statement too.
TEST_P(PesquisaGlobal, ColunasDoTamanhoDoConteudo) {
    struct Caso {
        const char* sql;
        const char* estreita; // a search that leaves the shorter texts
        // Number of rows listed with no search word.
        int linhas;
    };
    const Caso casos[] = {
        {"select codigo_camara CODIGO, descricao DESCRICAO, capacidade_cabecas CAPACIDADE\n"
         "  from zelta_mat.camara where upper(descricao) like :WordSearch",
         "filial", 3},
        {"select id_pecuarista ID, nome NOME, municipio MUNICIPIO, uf UF\n"
         "  from zelta_pec.pecuarista where upper(nome) like :WordSearch",
         "maria", 5},
    };
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.WordSearch = true;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.sql);
        dialogo.setSql(QString::fromUtf8(caso.sql));
        std::vector<QStringList> cortadas;
        std::vector<int> linhas;
        // Replaces the search word and runs it. The Backspace is needed for an empty word: typing
        // nothing over a selection would leave the old word in place.
        const auto busca = [&](const QString& texto) {
            dialogo.edtPesquisa->setFocus();
            dialogo.edtPesquisa->selectAll();
            QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Backspace);
            QTest::keyClicks(dialogo.edtPesquisa, texto);
            QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Return);
        };
        // Takes one sample of the grid: its row count and the texts that do not fit their columns.
        const auto olha = [&] {
            linhas.push_back(dialogo.linhasNaGrade());
            cortadas.push_back(celulasCortadas(*dialogo.grdPesquisa));
        };
        ModalDriver driver([&](QWidget*) {
            olha();
            busca(QString::fromUtf8(caso.estreita));
            olha();
            // An empty word becomes the pattern %%, which lists all the rows again, so the columns
            // have to grow back for the longer texts.
            busca(QString());
            olha();
            QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialogo.Open().isValid());
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        // One count per sample: 3, 1, 3 for the chambers and 5, 1, 5 for the cattle owners. This
        // proves that the search really narrowed and widened the list.
        EXPECT_EQ(linhas, (std::vector<int>{caso.linhas, 1, caso.linhas}));
        for (const QStringList& c : cortadas)
            EXPECT_TRUE(c.isEmpty()) << c.join('\n').toStdString();
    }
}

// Runs the TEST_P cases once on SQLite and once on PostgreSQL, so their SQL has to be valid in
// both. The plain TEST above is not affected.
INSTANTIATE_TEST_SUITE_P(Backends, PesquisaGlobal, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
