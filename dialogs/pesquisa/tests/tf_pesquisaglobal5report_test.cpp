/*
 * Drives the report variant of the search dialog with simulated mouse and keyboard against a
 * planted database, and checks the list of texts it returns, its active/inactive filter, its row
 * colours and its column widths. Each test fills parametrosPesquisa, creates a ModalDriver holding
 * the user's steps and only then calls Open, which blocks until those steps or the dialog itself
 * close the window. What the steps see is stored in local variables or checked on the spot, and
 * the result of Open is checked afterwards. A result without a value means cancelled or refused,
 * while an empty list means accepted with nothing marked. One dialog serves all cases of a test,
 * so the tests also rely on Open putting the parameters back to their defaults.
 */
#include "pesquisa/tests/pesquisaplant.h"
#include "pesquisa/tf_pesquisaglobal5report.h"

#include "core/datagridmodel.h"
#include "core/feedback.h"
#include "core/testing/recordingfeedback.h"
#include "forms/datagrid.h"
#include "guitest/modaldriver.h"
#include "pesquisa/delegadoselecao.h"
#include "pesquisa/tests/textoscortados.h"
#include "testsupport/gtest_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

using db::Backend;
using testing_support::ModalDriver;

// Fixture that adds two things to the planted database: chamber C02 made inactive, and a dialog
// that fetches its connection through a callback. With C02 inactive, a filtered chamber list has
// two rows (C01, C10) and an unfiltered one has three.
class Relatorio : public PesquisaPlant {
  protected:
    // The base set-up must come first, since it provides the connections used here. The early
    // return is needed because a skip or a fatal failure inside the base SetUp only leaves that
    // function, and the lines below would still run.
    void SetUp() override {
        PesquisaPlant::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // This gives the filter and colour tests their single inactive row. It has to be done
        // before a dialog opens, because the row counts the tests wait for (2 with the filter, 3
        // without) depend on it.
        db::Query(*admin_,
                  QStringLiteral("update zelta_mat.camara set ativa = 0 where codigo_camara = 'C02'"))
            .exec();
        // The callback captures the fixture and looks up database_ at each call, so the dialog
        // must not outlive the fixture's connection.
        dialogo_ =
            std::make_unique<ui::TF_PesquisaGlobal5Report>([this]() -> Database& { return *database_; });
    }
    // Reverse order of SetUp: the dialog goes first, while the database its callback refers to
    // still exists.
    void TearDown() override {
        dialogo_.reset();
        PesquisaPlant::TearDown();
    }
    // Waits for the search that runs as the dialog shows.
    void esperaLista(int linhas) { WAIT_EQ(dialogo_->linhasNaGrade(), linhas); }
    // Created anew for each test but shared by the cases inside one test, so whatever a case
    // leaves in it is seen by the next.
    std::unique_ptr<ui::TF_PesquisaGlobal5Report> dialogo_;
};

// Multiple selection: the picture buttons mark, unmark and flip SEL; OK returns column ResultField
// (after SEL) of each marked row; a double click marks its row and accepts.
TEST_P(Relatorio, SelecaoMultipla) {
    // botoes are object names, clicked in order. After them, duploClique picks how the dialog is
    // accepted: a double click on the first row, or the OK button.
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
        // These are set again inside the loop because Open resets them after each use. "order by
        // 2" sorts by CODIGO, which fixes row 0 as C01 for the double click.
        dialogo_->parametrosPesquisa.Sql = QStringLiteral(
            "select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara order by 2");
        dialogo_->parametrosPesquisa.utilizaMultiplasSelecao = true;
        // Counted with SEL as column 0, so 1 is CODIGO and the expected lists hold codes, not
        // descriptions.
        dialogo_->parametrosPesquisa.ResultField = 1;
        ModalDriver driver([&](QWidget*) {
            esperaLista(3);
            EXPECT_FALSE(dialogo_->pnlAtivo->isVisible());
            EXPECT_TRUE(dialogo_->pnlSelecao->isVisible());
            for (const char* botao : caso.botoes)
                QTest::mouseClick(dialogo_->findChild<QToolButton*>(QLatin1String(botao)), Qt::LeftButton);
            if (caso.duploClique) {
                QTableView* grade = dialogo_->grdPesquisa->view();
                // Column 1 (CODIGO) is used rather than column 0, so the click does not land on
                // the SEL box and the mark comes from the double click on the row.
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
        // Must hold for the empty case too: accepting with no row marked gives a list of length
        // zero, which differs from the missing value of a cancelled dialog.
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(*r, caso.esperados);
        EXPECT_FALSE(dialogo_->parametrosPesquisa.utilizaMultiplasSelecao) << "reset after every use";
    }
}

// The column ATIVO switches the active filter on: the list opens with the active rows; neither box
// checked is refused with a message; the inactive row found alone is accepted at once, every column
// of it returned.
TEST_P(Relatorio, FiltroAtivoInativo) {
    // Collects the message boxes instead of showing them, so the refusal can be read without a
    // second modal window blocking the steps. It is declared before the scope object that uses it
    // and is therefore destroyed after it.
    testing_support::RecordingFeedback caixas;
    ui::ScopedFeedback feedback(caixas);
    dialogo_->parametrosPesquisa.Sql =
        QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara");
    ModalDriver driver([&](QWidget*) {
        // Three chambers minus the inactive C02: the filter is already on at the opening, without
        // a click.
        esperaLista(2);
        EXPECT_TRUE(dialogo_->pnlAtivo->isVisible());
        EXPECT_EQ(dialogo_->linhas().count(QStringLiteral("/* Clausula WHERE */")), 1);
        // Clicks 4 pixels from the left edge, on the box itself. A check box reacts only over its
        // box and label, so the centre of a wide one could miss.
        QTest::mouseClick(dialogo_->chkAtivos, Qt::LeftButton, {},
                          QPoint(4, dialogo_->chkAtivos->height() / 2));
        ASSERT_EQ(caixas.boxes.size(), 1u);
        EXPECT_EQ(caixas.boxes[0].text,
                  QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        // The refused choice leaves the earlier list in place rather than emptying it.
        EXPECT_EQ(dialogo_->linhasNaGrade(), 2);
        // Only the inactive box is checked now, so the search finds C02 alone. That single hit
        // closes the dialog, which is why no OK click or Enter follows.
        QTest::mouseClick(dialogo_->chkInativos, Qt::LeftButton, {},
                          QPoint(4, dialogo_->chkInativos->height() / 2));
    });
    const std::optional<QStringList> r = dialogo_->Open();
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    ASSERT_TRUE(r.has_value());
    // ResultField is not set here, and the result holds the row's three columns as text in query
    // order, the flag 0 included.
    EXPECT_EQ(*r, (QStringList{QStringLiteral("C02"), QStringLiteral("CAMARA FRIA 02 - RESFRIAMENTO"),
                               QStringLiteral("0")}));
}

// The grid's cell of result row `linha` in grid column `coluna`, in viewport coordinates.
QRect celula(ui::TF_PesquisaGlobal5Report& d, int linha, int coluna) {
    // The result row is converted to the model's row before the index is built, as the grid keeps
    // its own mapping between the two.
    QTableView* grade = d.grdPesquisa->view();
    return grade->visualRect(grade->model()->index(d.grdPesquisa->model()->modelRowOfData(linha), coluna));
}

// Renders the cell into an image. Two images compare equal only if size and every pixel match,
// which is what the check-box test uses, while the colour test counts pixels.
QImage imagemDaCelula(ui::TF_PesquisaGlobal5Report& d, int linha, int coluna) {
    return d.grdPesquisa->view()->viewport()->grab(celula(d, linha, coluna)).toImage();
}

// Multiple selection drawn as check boxes: a left click on a row's box or Space on the current row
// flips its SEL, the box is drawn checked or not by SEL, and OK returns the rows checked so.
TEST_P(Relatorio, CaixaDeSelecaoAlternaPorMouseETeclado) {
    // SelecionarTodos acts on the whole list, so the linha of such a step is ignored.
    enum class Acao { CliqueNaCaixa, Espaco, SelecionarTodos };
    struct Passo {
        Acao acao;
        int linha;
    };
    struct Caso {
        const char* nome;
        std::vector<Passo> passos;
        QStringList esperados;
    };
    const Caso casos[] = {
        {"UmClique", {{Acao::CliqueNaCaixa, 1}}, {"C02"}},
        {"DoisCliquesDesfazem", {{Acao::CliqueNaCaixa, 1}, {Acao::CliqueNaCaixa, 1}}, {}},
        {"DuasLinhas", {{Acao::CliqueNaCaixa, 0}, {Acao::CliqueNaCaixa, 2}}, {"C01", "C10"}},
        {"Espaco", {{Acao::Espaco, 2}}, {"C10"}},
        {"EspacoDesmarcaOQueOCliqueMarcou", {{Acao::CliqueNaCaixa, 0}, {Acao::Espaco, 0}}, {}},
        {"TodosMenosUm", {{Acao::SelecionarTodos, 0}, {Acao::CliqueNaCaixa, 1}}, {"C01", "C10"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QStringLiteral(
            "select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara order by 2");
        dialogo_->parametrosPesquisa.utilizaMultiplasSelecao = true;
        ModalDriver driver([&](QWidget*) {
            esperaLista(3);
            QTableView* grade = dialogo_->grdPesquisa->view();
            // The cast gives null if column 0 has another delegate. The assertion then leaves only
            // this lambda, before areaCaixa is called on a null pointer; the test body still goes
            // on after Open.
            auto* delegado = qobject_cast<ui::DelegadoSelecao*>(grade->itemDelegateForColumn(0));
            ASSERT_NE(delegado, nullptr) << "SEL is drawn as a check box";
            grade->setFocus();
            for (const Passo& passo : caso.passos) {
                switch (passo.acao) {
                case Acao::CliqueNaCaixa: {
                    // The delegate itself says where it puts the box inside the cell, so the click
                    // follows the drawing if the column or row size changes.
                    const QRect caixa = delegado->areaCaixa(celula(*dialogo_, passo.linha, 0), grade);
                    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, caixa.center());
                    break;
                }
                case Acao::Espaco:
                    // Row 2 is reached with two Down presses after Home. The assertion on the
                    // current row stops the steps before Space could flip the mark of another row.
                    grade->setFocus();
                    QTest::keyClick(grade, Qt::Key_Home);
                    for (int i = 0; i < passo.linha; ++i)
                        QTest::keyClick(grade, Qt::Key_Down);
                    ASSERT_EQ(dialogo_->grdPesquisa->currentRow(), passo.linha);
                    QTest::keyClick(grade, Qt::Key_Space);
                    break;
                case Acao::SelecionarTodos:
                    QTest::mouseClick(dialogo_->btnSelecionarTodos, Qt::LeftButton);
                    break;
                }
            }
            // Each box shows its row's SEL: the boxes of rows with the same SEL look alike, checked
            // and unchecked ones differ (with no row selected, so that all have the same colours).
            grade->selectionModel()->clearSelection();
            // One mark per result row. The loops compare each pair once: with marks 1,0,1 the
            // images of rows 0 and 2 must be equal, and those of pairs 0,1 and 1,2 must differ. No
            // reference picture is needed, so the check does not depend on the style in use.
            const QList<int> sel = dialogo_->selecao();
            for (int a = 0; a < sel.size(); ++a)
                for (int b = a + 1; b < sel.size(); ++b)
                    EXPECT_EQ(imagemDaCelula(*dialogo_, a, 0) == imagemDaCelula(*dialogo_, b, 0),
                              sel[a] == sel[b])
                        << "rows " << a << " and " << b;
            QTest::mouseClick(dialogo_->SpeedButton2, Qt::LeftButton);
        });
        const std::optional<QStringList> r = dialogo_->Open();
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        ASSERT_TRUE(r.has_value());
        // One code per marked row, in list order and not in the order of the clicks.
        EXPECT_EQ(*r, caso.esperados);
    }
}

// Row colours: the current row white on dark blue; with the active/inactive filter shown, an
// inactive row (C02) in red and the active ones in black; without the filter every row in black,
// whatever its flag says.
TEST_P(Relatorio, CoresDasLinhas) {
    // vermelhaC02 also tells whether the query has the active filter, which decides how the three
    // rows are brought into view below.
    struct Caso {
        const char* nome;
        const char* sql;
        bool vermelhaC02;
    };
    // Both queries read the same flag; only the alias differs. SITUACAO does not switch the filter
    // on, so C02 is listed from the start and must stay black.
    const Caso casos[] = {
        {"ComFiltroAtivo",
         "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara", true},
        {"SemFiltroAtivo",
         "select codigo_camara CODIGO, descricao DESCRICAO, ativa SITUACAO from zelta_mat.camara", false},
    };
    // Counts the pixels of an image that meet a criterion, so a colour can be tested without
    // knowing where the text is drawn.
    const auto conta = [](const QImage& imagem, const std::function<bool(QColor)>& criterio) {
        int n = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                n += criterio(imagem.pixelColor(x, y)) ? 1 : 0;
        return n;
    };
    // A range instead of one exact value, because smoothed letter edges blend with the background.
    // Pure red (255,0,0) counts, while an edge half mixed with white (255,128,128) does not.
    const auto vermelho = [](QColor c) { return c.red() > 150 && c.green() < 110 && c.blue() < 110; };
    // An exact match is enough here: this is the flat background of the current row, not text.
    const auto azulEscuro = [](QColor c) { return c == QColor(10, 36, 106); };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QString::fromUtf8(caso.sql);
        dialogo_->parametrosPesquisa.DefaultField = 1;
        ModalDriver driver([&](QWidget*) {
            // The active box stays checked, so checking the inactive one widens the list from two
            // rows to three. Waiting for the two rows first keeps the click from overlapping the
            // opening search.
            if (caso.vermelhaC02) {
                esperaLista(2);
                QTest::mouseClick(dialogo_->chkInativos, Qt::LeftButton, {},
                                  QPoint(4, dialogo_->chkInativos->height() / 2));
            }
            esperaLista(3);
            auto* modelo = dialogo_->grdPesquisa->view()->model();
            // The queries have no order clause, so the position of C02 is looked up instead of
            // assumed.
            int c02 = -1;
            for (int r = 0; r < 3; ++r)
                if (modelo->index(r, 0).data().toString() == QLatin1String("C02"))
                    c02 = r;
            ASSERT_GE(c02, 0);
            // The current row must not be C02, since its white on blue would hide the red. With
            // C02 in row 0 the choice is row 1, otherwise row 0.
            const int atual = c02 == 0 ? 1 : 0;
            dialogo_->grdPesquisa->setCurrentRow(atual);
            for (int r = 0; r < 3; ++r) {
                SCOPED_TRACE(r);
                // Column 1 is the description, long enough to leave plenty of text pixels to
                // count.
                const QImage linha = imagemDaCelula(*dialogo_, r, 1);
                if (r == atual) {
                    // More than half of the cell must be dark blue: the background fills it and
                    // the white letters take up the rest.
                    EXPECT_GT(conta(linha, azulEscuro), linha.width() * linha.height() / 2);
                    EXPECT_EQ(conta(linha, vermelho), 0);
                } else {
                    EXPECT_EQ(conta(linha, azulEscuro), 0);
                    // Checks both directions: red must appear on C02 in the filtered case, and
                    // must be absent from the active rows and from every row of the unfiltered
                    // case.
                    EXPECT_EQ(conta(linha, vermelho) > 0, r == c02 && caso.vermelhaC02);
                }
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialogo_->Open().has_value());
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
    }
}

// Cancelled: no list, and the next Open starts from the defaults; without ATIVO there is no panel.
TEST_P(Relatorio, CanceladoSemListaEParametrosRestaurados) {
    dialogo_->parametrosPesquisa.Sql =
        QStringLiteral("select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara");
    // Both values differ from the defaults checked at the end (2 and 3); otherwise the test could
    // not tell a reset from values left alone.
    dialogo_->parametrosPesquisa.DefaultField = 1;
    dialogo_->parametrosPesquisa.DefaultOperator = 1;
    ModalDriver driver([&](QWidget*) {
        esperaLista(3);
        EXPECT_FALSE(dialogo_->pnlAtivo->isVisible());
        // With no active column and no search text, the last line of the query carries no added
        // condition.
        EXPECT_FALSE(dialogo_->linhas().last().contains(QStringLiteral(" AND ")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    EXPECT_FALSE(dialogo_->Open().has_value());
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    // The reset happens on the cancelled path as well, so a caller has to set the parameters
    // before each Open.
    EXPECT_EQ(dialogo_->parametrosPesquisa.DefaultField, 2);
    EXPECT_EQ(dialogo_->parametrosPesquisa.DefaultOperator, 3);
    EXPECT_TRUE(dialogo_->parametrosPesquisa.Sql.isEmpty());
}

// The active filter only on a column the query has: ATIVO by itself when the query has that column
// (not when the text merely holds the letters), a name given that the query has not is refused (no
// list), a name given that it has (any case) filters.
TEST_P(Relatorio, ColunaAtivaDaPropriaConsulta) {
    // mostra says whether the dialog appears at all, painel whether the active panel is visible,
    // and linhas how many rows the opening search lists.
    struct Caso {
        const char* nome;
        const char* sql;
        const char* nomeCampoAtivo;
        bool mostra;
        bool painel;
        int linhas;
    };
    // The first two queries hold the letters ATIVO inside a literal and inside a longer column
    // name, and must list all 3 chambers. "situacao" matches the alias SITUACAO despite its case,
    // so C02 drops out and 2 remain. The last text is no column name of its query, so nothing
    // opens, even though that query does have ATIVO; its 0 is not waited for.
    const Caso casos[] = {
        {"LetrasNumLiteral",
         "select codigo_camara CODIGO, descricao DESCRICAO from zelta_mat.camara where 'INATIVO' <> descricao",
         "", true, false, 3},
        {"LetrasNoNomeDeUmaColuna", "select codigo_camara CODIGO, ativa INATIVO_DESDE from zelta_mat.camara",
         "", true, false, 3},
        {"ColunaAtivo", "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara",
         "", true, true, 2},
        {"NomeDadoQueAConsultaTem",
         "select codigo_camara CODIGO, descricao DESCRICAO, ativa SITUACAO from zelta_mat.camara", "situacao",
         true, true, 2},
        {"NomeDadoQueAConsultaNaoTem",
         "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara",
         "ATIVO = 1 OR 1", false, false, 0},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QString::fromUtf8(caso.sql);
        dialogo_->parametrosPesquisa.nomeCampoAtivo = QString::fromUtf8(caso.nomeCampoAtivo);
        dialogo_->parametrosPesquisa.DefaultField = 1;
        // Stays false when the dialog never shows, which is the value the refused case expects.
        bool painel = false;
        ModalDriver driver([&](QWidget*) {
            esperaLista(caso.linhas);
            painel = dialogo_->pnlAtivo->isVisible();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialogo_->Open().has_value());
        // Compared with mostra instead of asserted true: Open returns no value both for Esc and
        // for a refusal, and only this tells them apart.
        EXPECT_EQ(driver.ran(), caso.mostra);
        EXPECT_FALSE(driver.leftOpen());
        EXPECT_EQ(painel, caso.painel);
        // The name is cleared after a refusal too, so it cannot affect the next opening.
        EXPECT_TRUE(dialogo_->parametrosPesquisa.nomeCampoAtivo.isEmpty());
    }
}

// "&Localizar" only with a search text, from the first opening; a title click keeps the active
// filter and shows the rows in their new order; a few columns share the grid's width, more take
// their contents' width.
TEST_P(Relatorio, LocalizarOrdemELarguras) {
    struct Caso {
        const char* nome;
        const char* sql;
        bool repartida;
    };
    // The second query adds two visible columns to the first, enough to change from shared widths
    // to content widths. Both start in descending code order so that the title click has something
    // to change.
    const Caso casos[] = {
        {"DuasColunas",
         "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara "
         "order by codigo_camara desc",
         true},
        {"QuatroColunas",
         "select codigo_camara CODIGO, descricao DESCRICAO, codigo_empresa EMPRESA, capacidade_cabecas "
         "CAPACIDADE, ativa ATIVO from zelta_mat.camara order by codigo_camara desc",
         false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QString::fromUtf8(caso.sql);
        // The button's state at three moments: on opening, after typing "f" and after erasing it.
        // The expected sequence is false, true, false.
        std::vector<bool> localizar;
        QStringList antes;
        QStringList depois;
        bool repartida = false;
        bool cabem = true;
        ModalDriver driver([&](QWidget*) {
            esperaLista(2);
            localizar.push_back(dialogo_->btnLocalizar->isEnabled());
            QTest::keyClicks(dialogo_->edtPesquisa, QStringLiteral("f"));
            localizar.push_back(dialogo_->btnLocalizar->isEnabled());
            QTest::keyClick(dialogo_->edtPesquisa, Qt::Key_Backspace);
            localizar.push_back(dialogo_->btnLocalizar->isEnabled());
            // The same model pointer is read before and after the title click, so the order is
            // compared on the object the view shows, provided the grid keeps that model when it
            // sorts.
            auto* modelo = dialogo_->grdPesquisa->view()->model();
            for (int r = 0; r < modelo->rowCount(); ++r)
                antes << modelo->index(r, 0).data().toString();
            QHeaderView* titulo = dialogo_->grdPesquisa->view()->horizontalHeader();
            // Clicks inside the first title, 5 pixels from its left edge, to sort by CODIGO.
            QTest::mouseClick(titulo->viewport(), Qt::LeftButton, {},
                              QPoint(titulo->sectionViewportPosition(0) + 5, titulo->height() / 2));
            // The condition may name the column bare or quoted in either case, as the two
            // databases differ in how they fold names. Any one of the three forms proves that the
            // filter outlived the new order.
            EXPECT_TRUE(dialogo_->linhas().contains(QStringLiteral(" AND ATIVO = 1 ")) ||
                        dialogo_->linhas().contains(QStringLiteral(" AND \"ATIVO\" = 1 ")) ||
                        dialogo_->linhas().contains(QStringLiteral(" AND \"ativo\" = 1 ")))
                << dialogo_->linhas().join('\n').toStdString();
            // Read straight after the click without waiting, so the reordered rows have to be in
            // place by the time the click returns.
            for (int r = 0; r < modelo->rowCount(); ++r)
                depois << modelo->index(r, 0).data().toString();
            repartida = dialogo_->grdPesquisa->fillsWidth();
            const QFontMetrics fm(dialogo_->grdPesquisa->view()->font());
            // Compares the width of the DESCRICAO column with each text alone, without cell
            // margins; one text that is too wide turns cabem false for good.
            for (int r = 0; r < modelo->rowCount(); ++r)
                cabem = cabem &&
                        titulo->sectionSize(1) >= fm.horizontalAdvance(modelo->index(r, 1).data().toString());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialogo_->Open().has_value());
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        EXPECT_EQ(localizar, (std::vector<bool>{false, true, false}));
        // C02 is missing from both lists because the filter holds before and after the sort; only
        // the order of C10 and C01 changes.
        EXPECT_EQ(antes, (QStringList{QStringLiteral("C10"), QStringLiteral("C01")}));
        EXPECT_EQ(depois, (QStringList{QStringLiteral("C01"), QStringLiteral("C10")}));
        EXPECT_EQ(repartida, caso.repartida);
        EXPECT_TRUE(cabem) << "the descriptions are not cut short";
    }
}

// The search-column list as wide as its longest name; no cell or title drawn short, whether the
// columns share the grid's width (up to three entries in the list) or take their contents' width;
// shared, they fill it, the check column of multiple selection kept narrow. The seed's chamber
// descriptions and its accented cattle owners and towns.
TEST_P(Relatorio, ColunasDoTamanhoDoConteudo) {
    struct Caso {
        const char* nome;
        const char* sql;
        bool multipla;
        int linhas;
        bool repartida;
    };
    // The chamber queries have ATIVO, so C02 is filtered out and 2 rows remain. The cattle owner
    // query has no such column and lists its 5 rows, with four search columns, one more than still
    // share the width.
    const Caso casos[] = {
        {"SelecaoMultipla",
         "select 0 SEL, codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara order by 2",
         true, 2, true},
        {"DuasColunas", "select codigo_camara CODIGO, descricao DESCRICAO, ativa ATIVO from zelta_mat.camara",
         false, 2, true},
        {"QuatroColunas",
         "select id_pecuarista ID, nome NOME_DO_PECUARISTA, municipio MUNICIPIO, uf UF from zelta_pec.pecuarista",
         false, 5, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        dialogo_->parametrosPesquisa.Sql = QString::fromUtf8(caso.sql);
        dialogo_->parametrosPesquisa.utilizaMultiplasSelecao = caso.multipla;
        QStringList cortadas;
        QStringList lista;
        bool repartida = false;
        int ocupada = 0;
        int largura = 0;
        int selecao = 0;
        ModalDriver driver([&](QWidget*) {
            esperaLista(caso.linhas);
            QTableView* vista = dialogo_->grdPesquisa->view();
            // Measured while the dialog is open and its list loaded, since the widths depend on
            // the rows shown.
            cortadas = celulasCortadas(*dialogo_->grdPesquisa);
            lista = entradasCortadas(*dialogo_->cmbCampo);
            repartida = dialogo_->grdPesquisa->fillsWidth();
            // Hidden columns are left out, as they take no room on screen.
            for (int c = 0; c < vista->model()->columnCount(); ++c)
                if (!vista->isColumnHidden(c))
                    ocupada += vista->horizontalHeader()->sectionSize(c);
            // The viewport is the area inside the frame and any scroll bar, hence the exact width
            // the columns can fill.
            largura = vista->viewport()->width();
            // Column 0 is SEL only in the multiple-selection case, so this value is checked for
            // that case alone.
            selecao = vista->horizontalHeader()->sectionSize(0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_FALSE(dialogo_->Open().has_value());
        ASSERT_TRUE(driver.ran());
        EXPECT_FALSE(driver.leftOpen());
        EXPECT_TRUE(cortadas.isEmpty()) << cortadas.join('\n').toStdString();
        EXPECT_TRUE(lista.isEmpty()) << lista.join('\n').toStdString();
        EXPECT_EQ(repartida, caso.repartida);
        if (caso.repartida) {
            // Exact equality, so a gap or an overflow of a single pixel left by the division among
            // the columns fails the test.
            EXPECT_EQ(ocupada, largura) << "the columns fill the grid's width";
        }
        if (caso.multipla) {
            // The limit follows the style: with a check box 13 pixels wide, the column may take up
            // to 26.
            EXPECT_LE(selecao, 2 * dialogo_->style()->pixelMetric(QStyle::PM_IndicatorWidth))
                << "the check column stays narrow";
        }
    }
}

// Runs the eight tests above once per database, sixteen runs in all, with backendLabel supplying
// the suffix of each test name.
INSTANTIATE_TEST_SUITE_P(Backends, Relatorio, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
