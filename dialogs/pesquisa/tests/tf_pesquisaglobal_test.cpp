#include "pesquisaplant.h"
#include "pesquisasql.h"
#include "tf_pesquisaglobal.h"

#include "datagrid.h"
#include "errorhandler.h"
#include "feedback.h"
#include "modaldriver.h"
#include "recordingfeedback.h"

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
    const Caso casos[] = {
        {"select a from t\n", "select a from t  order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t\nwhere a > 1\n",
         "select a from t\n where a > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t\nwhere a > 1\norder by b\n",
         "select a from t\n where a > 1 order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\" ASC /* ORDER ASC */",
         "select a from t  order by \"A\" DESC /* ORDER DESC */"},
        {"select a from t order by \"A\" DESC /* ORDER DESC */",
         "select a from t  order by \"A\" ASC /* ORDER ASC */"},
        {"select a from t order by \"A\"", "select a from t "},
    };
    for (const Caso& c : casos) {
        QString esperado = QString::fromUtf8(c.esperado);
        esperado.replace(QLatin1Char('\n'), QLatin1Char(' '));
        EXPECT_EQ(pesquisa::sqlOrdenadoAlternando(QString::fromUtf8(c.sql), QStringLiteral("A")), esperado)
            << c.sql;
    }
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 0), QStringLiteral("%AB%"));
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 1), QStringLiteral("AB%"));
    EXPECT_EQ(pesquisa::valorPalavra(QStringLiteral(" ab "), 2), QStringLiteral("%AB"));
}

class PesquisaGlobal : public PesquisaPlant {};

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
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.WordSearch = true;
    dialogo.ResultField = 2;
    dialogo.setSql(QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara\n"
                                  "where upper(descricao) like :WordSearch\n"));
    std::vector<QStringList> ordens;
    ModalDriver driver([&](QWidget*) {
        EXPECT_EQ(dialogo.linhasNaGrade(), 3) << "an empty text lists every row";
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("filial"));
        QTest::keyClick(dialogo.edtPesquisa, Qt::Key_Return);
        EXPECT_EQ(coluna0(dialogo), QStringList{QStringLiteral("C10")});
        QTest::mouseClick(dialogo.rbIniciado, Qt::LeftButton, {},
                          QPoint(4, dialogo.rbIniciado->height() / 2));
        dialogo.edtPesquisa->setFocus();
        dialogo.edtPesquisa->selectAll();
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("camara fria 0"));
        // F3 searches while the grid has the focus.
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_F3);
        EXPECT_EQ(dialogo.linhasNaGrade(), 2);
        dialogo.edtPesquisa->setFocus();
        dialogo.edtPesquisa->selectAll();
        QTest::keyClicks(dialogo.edtPesquisa, QStringLiteral("camara"));
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_F3);
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(0) + 5, titulo->height() / 2));
            ordens.push_back(coluna0(dialogo));
        }
        dialogo.grdPesquisa->view()->setFocus();
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Return);
    });
    const QVariant r = dialogo.Open();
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
    EXPECT_TRUE(dialogo.sql().contains(QStringLiteral("where upper(descricao) like :WordSearch")));
}

// A title whose column the statement cannot sort by: two columns of a join share the name, so the
// sort by that name is ambiguous on the server. The operator gets "Erro no filtro!" with the error
// icon, the statement in force stays, and the dialog goes on working: the rows are still listed,
// another title sorts, Enter accepts.
TEST_P(PesquisaGlobal, ErroNoFiltroMantemODialogo) {
    testing_support::RecordingFeedback caixas;
    ui::ScopedFeedback feedback(caixas);
    int erros = 0;
    ui::ScopedErrorHandler handler([&](const QString&) { ++erros; });
    ui::TF_PesquisaGlobal dialogo([this]() -> Database& { return *database_; });
    dialogo.ResultField = 1;
    const QString sql = QStringLiteral(
        "select c.codigo_camara, c.descricao DESCRICAO, o.codigo_camara from zelta_mat.camara c\n"
        "join zelta_mat.camara o on o.codigo_camara = c.codigo_camara\n"
        "order by c.descricao desc\n");
    dialogo.setSql(sql);
    QStringList depoisDoErro;
    QStringList ordenado;
    ModalDriver driver([&](QWidget*) {
        ASSERT_EQ(dialogo.linhasNaGrade(), 3);
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        const auto clica = [&](int coluna) {
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(coluna) + 5, titulo->height() / 2));
        };
        clica(0);
        ASSERT_EQ(caixas.boxes.size(), 1u);
        EXPECT_EQ(caixas.boxes[0].kind, QStringLiteral("error"));
        EXPECT_EQ(caixas.boxes[0].text, QStringLiteral("Erro no filtro!"));
        EXPECT_EQ(dialogo.sql(), sql);
        EXPECT_TRUE(dialogo.isVisible());
        depoisDoErro = coluna0(dialogo);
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
    EXPECT_EQ(depoisDoErro,
              (QStringList{QStringLiteral("C10"), QStringLiteral("C02"), QStringLiteral("C01")}));
    EXPECT_EQ(ordenado, (QStringList{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C10")}));
    EXPECT_TRUE(dialogo.sql().contains(QStringLiteral("ASC /* ORDER ASC */")));
    EXPECT_EQ(r.toString(), QStringLiteral("C01"));
}

INSTANTIATE_TEST_SUITE_P(Backends, PesquisaGlobal, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
