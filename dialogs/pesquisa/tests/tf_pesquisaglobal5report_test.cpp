#include "pesquisaplant.h"
#include "tf_pesquisaglobal5report.h"

#include "datagrid.h"
#include "feedback.h"
#include "modaldriver.h"
#include "recordingfeedback.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using db::Backend;
using testing_support::ModalDriver;

class Relatorio : public PesquisaPlant {
  protected:
    void SetUp() override {
        PesquisaPlant::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db::Query(*admin_,
                  QStringLiteral("update zelta_mat.camara set ativa = 0 where codigo_camara = 'C02'"))
            .exec();
        dialogo_ =
            std::make_unique<ui::TF_PesquisaGlobal5Report>([this]() -> Database& { return *database_; });
    }
    void TearDown() override {
        dialogo_.reset();
        PesquisaPlant::TearDown();
    }
    // Waits for the search that runs as the dialog shows.
    void esperaLista(int linhas) { QTRY_COMPARE(dialogo_->linhasNaGrade(), linhas); }
    std::unique_ptr<ui::TF_PesquisaGlobal5Report> dialogo_;
};

// Multiple selection: the picture buttons mark, unmark and flip SEL; OK returns column ResultField
// (after SEL) of each marked row; a double click marks its row and accepts.
TEST_P(Relatorio, SelecaoMultipla) {
    struct Caso {
        const char* nome;
        std::vector<const char*> botoes;
        bool duploClique;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"Todos", {"btnSelecionarTodos"}, false, {"C01", "C02", "C10"}},
        {"TodosInvertidos", {"btnSelecionarTodos", "btnInverterSelecao"}, false, {}},
        {"Invertidos", {"btnInverterSelecao"}, false, {"C01", "C02", "C10"}},
        {"DuploCliqueNaPrimeira", {"btnDesmarcarTodos"}, true, {"C01"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QStringLiteral(
            "select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara order by 2");
        dialogo_->parametrosPesquisa.utilizaMultiplasSelecao = true;
        dialogo_->parametrosPesquisa.ResultField = 1;
        ModalDriver driver([&](QWidget*) {
            esperaLista(3);
            EXPECT_FALSE(dialogo_->pnlAtivo->isVisible());
            EXPECT_TRUE(dialogo_->pnlSelecao->isVisible());
            for (const char* botao : caso.botoes)
                QTest::mouseClick(dialogo_->findChild<QToolButton*>(QLatin1String(botao)), Qt::LeftButton);
            if (caso.duploClique) {
                QTableView* grade = dialogo_->grdPesquisa->view();
                const QPoint centro = grade->visualRect(grade->model()->index(0, 1)).center();
                QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, centro);
                QTest::mouseDClick(grade->viewport(), Qt::LeftButton, {}, centro);
            } else {
                QTest::mouseClick(dialogo_->SpeedButton2, Qt::LeftButton);
            }
        });
        const std::optional<QStringList> r = dialogo_->Open();
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, caso.esperados);
        EXPECT_FALSE(dialogo_->parametrosPesquisa.utilizaMultiplasSelecao) << "reset after every use";
    }
}

// The column ATIVO switches the active filter on: the list opens with the active rows; neither box
// checked is refused with a message; the inactive row found alone is accepted at once, every column
// of it returned.
TEST_P(Relatorio, FiltroAtivoInativo) {
    testing_support::RecordingFeedback caixas;
    ui::ScopedFeedback feedback(caixas);
    dialogo_->parametrosPesquisa.Sql =
        QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara");
    ModalDriver driver([&](QWidget*) {
        esperaLista(2);
        EXPECT_TRUE(dialogo_->pnlAtivo->isVisible());
        EXPECT_EQ(dialogo_->linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
        QTest::mouseClick(dialogo_->chkAtivos, Qt::LeftButton, {},
                          QPoint(4, dialogo_->chkAtivos->height() / 2));
        ASSERT_EQ(caixas.boxes.size(), 1u);
        EXPECT_EQ(caixas.boxes[0].text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(dialogo_->linhasNaGrade(), 2);
        QTest::mouseClick(dialogo_->chkInativos, Qt::LeftButton, {},
                          QPoint(4, dialogo_->chkInativos->height() / 2));
    });
    const std::optional<QStringList> r = dialogo_->Open();
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, (QStringList{QStringLiteral("C02"), QStringLiteral("CAMARA FRIA 02 - RESFRIAMENTO"),
                               QStringLiteral("0")}));
}

// Cancelled: no list, and the next Open starts from the defaults; without ATIVO there is no panel.
TEST_P(Relatorio, CanceladoSemListaEParametrosRestaurados) {
    dialogo_->parametrosPesquisa.Sql =
        QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara");
    dialogo_->parametrosPesquisa.DefaultField = 1;
    dialogo_->parametrosPesquisa.DefaultOperator = 1;
    ModalDriver driver([&](QWidget*) {
        esperaLista(3);
        EXPECT_FALSE(dialogo_->pnlAtivo->isVisible());
        EXPECT_FALSE(dialogo_->linhas().last().contains(QStringLiteral(" AND ")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogo_->Open().has_value());
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(dialogo_->parametrosPesquisa.DefaultField, 2);
    EXPECT_EQ(dialogo_->parametrosPesquisa.DefaultOperator, 3);
    EXPECT_TRUE(dialogo_->parametrosPesquisa.Sql.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Backends, Relatorio, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
