#include "pesquisa/tests/pesquisaplant.h"
#include "pesquisa/tf_pesquisaglobal5.h"

#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "pesquisa/tests/textoscortados.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using db::Backend;
using testing_support::ModalDriver;
using ui::pgStyle;

class Dialogos : public PesquisaPlant {
  protected:
    std::function<Database&()> banco() {
        return [this]() -> Database& { return *database_; };
    }
};

// Picks entry `indice` of a drop-down list with the keyboard.
void escolhe(QComboBox* combo, int indice) {
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < indice; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}

// Types `texto` in the search text (replacing it) and presses Enter.
void pesquisa(ui::TF_PesquisaGlobalSql* d, const QString& texto) {
    d->edtPesquisa->setFocus();
    d->edtPesquisa->selectAll();
    QTest::keyClick(d->edtPesquisa, Qt::Key_Backspace);
    QTest::keyClicks(d->edtPesquisa, texto);
    QTest::keyClick(d->edtPesquisa, Qt::Key_Return);
}

QStringList codigosNaGrade(ui::TF_PesquisaGlobalSql* d) {
    QStringList c;
    auto* model = d->grdPesquisa->view()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        c << model->index(r, 0).data().toString();
    c.sort();
    return c;
}

// Variant 2 (no acceptance on a single hit): each operator of its list and each case mode, chosen
// with the keyboard and the mouse; Enter in the grid accepts the current row.
TEST_P(Dialogos, Variante2OperadoresEModos) {
    struct Caso {
        int operador; // index in "Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"
        int modo;     // 0 Maiúsculas, 1 Minúsculas, 2 Idêntico
        int coluna;   // 0 CODIGO, 1 DESCRICAO
        const char* texto;
        QStringList esperados;
    };
    const Caso casos[] = {
        {0, 0, 1, "fria 0", {"C01", "C02"}},
        {1, 0, 1, "camara fria 1", {"C10"}},
        {2, 1, 1, "FILIAL", {"C10"}},
        {3, 2, 0, "C02", {"C02"}},
        {3, 2, 0, "c02", {}},
        {4, 2, 0, "C02", {"C01"}},
        {5, 2, 0, "C02", {"C01", "C02"}},
        {6, 2, 0, "C01", {"C02", "C10"}},
        {7, 2, 0, "C02", {"C02", "C10"}},
        {8, 2, 0, "C02", {"C01", "C10"}},
        {1, 1, 0, "C1", {"C10"}},
    };
    ui::TF_PesquisaGlobal2 dialogo(banco());
    ModalDriver driver([&](QWidget*) {
        ASSERT_EQ(QApplication::focusWidget(), dialogo.edtPesquisa);
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::to_string(caso.operador) + " " + caso.texto);
            escolhe(dialogo.cmbCampo, caso.coluna);
            escolhe(dialogo.cmbOperador, caso.operador);
            QRadioButton* modos[] = {dialogo.rbMaiusculas, dialogo.rbMinusculas, dialogo.rbIdentico};
            QTest::mouseClick(modos[caso.modo], Qt::LeftButton, {},
                              QPoint(4, modos[caso.modo]->height() / 2));
            ASSERT_TRUE(modos[caso.modo]->isChecked());
            pesquisa(&dialogo, QString::fromUtf8(caso.texto));
            EXPECT_EQ(codigosNaGrade(&dialogo), caso.esperados);
            EXPECT_EQ(dialogo.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
            EXPECT_TRUE(dialogo.isVisible());
        }
        pesquisa(&dialogo, QStringLiteral("C10"));
        ASSERT_EQ(QApplication::focusWidget(), dialogo.grdPesquisa->view());
        QTest::keyClick(dialogo.grdPesquisa->view(), Qt::Key_Return);
    });
    const QVariant r = dialogo.Open(sqlCamaras(), 2, 1, 1, pgStyle::pgWordSearch);
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(r.toString(), QStringLiteral("CAMARA FRIA 10 - FILIAL"));
}

// Variant 5: a search with one hit closes the dialog with that row's value; none leaves it open with
// an empty grid; the defaults select the column and "Iniciado".
TEST_P(Dialogos, Variante5AceitaUmUnicoResultado) {
    ui::TF_PesquisaGlobal5 dialogo(banco());
    bool abertaSemResultado = false;
    ModalDriver driver([&](QWidget*) {
        EXPECT_EQ(dialogo.cmbOperador->currentText(), QStringLiteral("Iniciado"));
        EXPECT_FALSE(dialogo.btnLocalizar->isEnabled());
        pesquisa(&dialogo, QStringLiteral("x"));
        abertaSemResultado = dialogo.isVisible() && dialogo.linhasNaGrade() == 0;
        pesquisa(&dialogo, QStringLiteral("camara fria 02"));
    });
    const QVariant r = dialogo.Open(sqlCamaras(), 1, 2, 1, pgStyle::pgWordSearch, QStringLiteral("CODIGO"));
    ASSERT_TRUE(driver.ran());
    EXPECT_TRUE(abertaSemResultado);
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(r.toString(), QStringLiteral("C02"));
}

// A search text full of SQL matches nothing and changes nothing; Esc cancels with Null.
TEST_P(Dialogos, TextoComSqlNaoMudaNadaEEscCancela) {
    const qint64 antes = camaras();
    ui::TF_PesquisaGlobal5 dialogo(banco());
    ModalDriver driver([&](QWidget*) {
        escolhe(dialogo.cmbOperador, 2); // Contendo
        for (const char* texto : {"'; delete from zelta_mat.camara; --", "' or '1'='1", "/* 100% */;"}) {
            pesquisa(&dialogo, QString::fromUtf8(texto));
            EXPECT_EQ(dialogo.linhasNaGrade(), 0) << texto;
        }
        EXPECT_EQ(dialogo.linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    const QVariant r = dialogo.Open(sqlCamaras(), 1, 2, 1, pgStyle::pgWordSearch, {});
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_TRUE(r.isNull());
    EXPECT_EQ(camaras(), antes);
}

// A click on a column title sorts by that column (ascending); a double click accepts.
TEST_P(Dialogos, CliqueNoTituloOrdena) {
    ui::TF_PesquisaGlobal2 dialogo(banco());
    QStringList ordem;
    ModalDriver driver([&](QWidget*) {
        QHeaderView* titulo = dialogo.grdPesquisa->view()->horizontalHeader();
        const int x = titulo->sectionViewportPosition(1) + 5;
        QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {}, QPoint(x, titulo->height() / 2));
        auto* model = dialogo.grdPesquisa->view()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            ordem << model->index(r, 0).data().toString();
        EXPECT_TRUE(dialogo.linhas().last().startsWith(QStringLiteral("ORDER BY ")))
            << dialogo.linhas().join('\n').toStdString();
        QTableView* grade = dialogo.grdPesquisa->view();
        const QRect celula = grade->visualRect(model->index(0, 0));
        QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
        QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, celula.center());
    });
    // Descriptions: "CAMARA FRIA 01 ...", "CAMARA FRIA 02 ...", "CAMARA FRIA 10 ..."; the list starts in
    // the reverse order.
    const QVariant r = dialogo.Open(QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from "
                                                   "zelta_mat.camara order by codigo_camara desc"),
                                    1, 1, 1, pgStyle::pgSingle);
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(ordem, (QStringList{QStringLiteral("C01"), QStringLiteral("C02"), QStringLiteral("C10")}));
    EXPECT_EQ(r.toString(), QStringLiteral("C01"));
}

// Variants 2 and 5: the search-column list as wide as its longest name and each grid column as wide
// as its title and the texts of the rows shown (the seed's chamber descriptions, its accented cattle
// owners and towns): at the opening, after a search that narrows the list and after one that lists
// every row again.
TEST_P(Dialogos, ColunasEListaDoTamanhoDoConteudo) {
    struct Caso {
        const char* sql;
        const char* estreita; // "Contendo" this in the default column leaves two rows
        int linhas;
    };
    const Caso casos[] = {
        {"select codigo_camara CODIGO, descricao DESCRICAO, capacidade_cabecas CAPACIDADE from zelta_mat.camara",
         "resfriamento", 3},
        {"select id_pecuarista ID, nome NOME_DO_PECUARISTA, municipio MUNICIPIO, uf UF from "
         "zelta_pec.pecuarista",
         "ltda", 5},
    };
    ui::TF_PesquisaGlobal2 variante2(banco());
    ui::TF_PesquisaGlobal5 variante5(banco());
    for (const Caso& caso : casos) {
        for (ui::TF_PesquisaGlobalSql* dialogo : {static_cast<ui::TF_PesquisaGlobalSql*>(&variante2),
                                                  static_cast<ui::TF_PesquisaGlobalSql*>(&variante5)}) {
            SCOPED_TRACE(std::string(dialogo->objectName().toStdString()) + " " + caso.sql);
            std::vector<QStringList> cortadas;
            std::vector<int> linhas;
            QStringList lista;
            const auto olha = [&] {
                linhas.push_back(dialogo->linhasNaGrade());
                cortadas.push_back(celulasCortadas(*dialogo->grdPesquisa));
            };
            ModalDriver driver([&](QWidget*) {
                lista = entradasCortadas(*dialogo->cmbCampo);
                olha();
                pesquisa(dialogo, QString::fromUtf8(caso.estreita));
                olha();
                pesquisa(dialogo, QStringLiteral("a"));
                olha();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            // Search column 2, operator "Contendo" (first of variant 2's list, third of variant 5's).
            const QVariant r =
                dialogo == &variante2
                    ? variante2.Open(QString::fromUtf8(caso.sql), 1, 2, 1, pgStyle::pgWordSearch)
                    : variante5.Open(QString::fromUtf8(caso.sql), 1, 2, 3, pgStyle::pgWordSearch, {});
            ASSERT_TRUE(driver.ran());
            EXPECT_FALSE(driver.leftOpen());
            EXPECT_TRUE(r.isNull());
            EXPECT_EQ(linhas, (std::vector<int>{caso.linhas, 2, caso.linhas}));
            EXPECT_TRUE(lista.isEmpty()) << lista.join('\n').toStdString();
            for (const QStringList& c : cortadas)
                EXPECT_TRUE(c.isEmpty()) << c.join('\n').toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, Dialogos, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
