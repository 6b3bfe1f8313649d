#include "weighing/tests/estacaoformfixture.h"

#include "core/datagridmodel.h"
#include "forms/datagrid.h"
#include "forms/languagedispatcher.h"
#include "testsupport/gtest_wait.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

#include <functional>

// The grids of the check list and of the station mid-weighing, in each screen language, at the
// windows' own sizes (the ones the demo opens): every caption whole, every label cell whole, the
// columns filling the grid, and the situation in the screen's language.

namespace {

const QString kLiberada = QStringLiteral("R100000000000710");

// A cell's text stands 3 pixels in from each side of its rectangle (the grid's cell drawing); a
// title stands the style's header margin in from each side of its section.
constexpr int kMargensCelula = 6;

// What the grid draws shorter than its text: titles of the visible columns and, of the columns
// `inteiras` names (by field), every cell; group headings span the row and are not one column's.
QStringList cortados(const ui::DataGrid& grade, const QStringList& inteiras) {
    QStringList cortadas;
    const QTableView* vista = grade.view();
    const ui::DataGridModel* modelo = grade.model();
    const QHeaderView* titulos = vista->horizontalHeader();
    const QFontMetrics fmTitulo(titulos->font());
    const QFontMetrics fm(vista->font());
    const int margemTitulo = 2 * titulos->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (vista->isColumnHidden(c))
            continue;
        const QString titulo = modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (fmTitulo.horizontalAdvance(titulo) + margemTitulo > titulos->sectionSize(c))
            cortadas << QStringLiteral("title \"%1\" in %2 px").arg(titulo).arg(titulos->sectionSize(c));
        if (!inteiras.contains(grade.columns()[static_cast<size_t>(c)].field))
            continue;
        for (int r = 0; r < modelo->rowCount(); ++r) {
            if (modelo->rowKind(r) == ui::DataGridModel::RowKind::GroupHeading)
                continue;
            const QModelIndex indice = modelo->index(r, c);
            const QString texto = indice.data().toString();
            const int largura = vista->visualRect(indice).width();
            if (fm.horizontalAdvance(texto) + kMargensCelula > largura)
                cortadas
                    << QStringLiteral("cell %1,%2 \"%3\" in %4 px").arg(r).arg(c).arg(texto).arg(largura);
        }
    }
    return cortadas;
}

int larguraOcupada(const ui::DataGrid& grade) {
    int total = 0;
    for (int c = 0; c < grade.columnCount(); ++c)
        if (!grade.view()->isColumnHidden(c))
            total += grade.view()->horizontalHeader()->sectionSize(c);
    return total;
}

// The texts of column `campo` of the grid's data rows, with their source values.
std::vector<std::pair<QString, QString>> textosDaColuna(const ui::DataGrid& grade, const QString& campo) {
    std::vector<std::pair<QString, QString>> textos;
    const ui::DataGridModel* modelo = grade.model();
    int coluna = -1;
    for (int c = 0; c < grade.columnCount(); ++c)
        if (grade.columns()[static_cast<size_t>(c)].field == campo)
            coluna = c;
    for (int r = 0; r < modelo->rowCount() && coluna >= 0; ++r)
        if (modelo->rowKind(r) == ui::DataGridModel::RowKind::Data)
            textos.emplace_back(modelo->value(modelo->dataRow(r), campo).toString(),
                                modelo->index(r, coluna).data().toString());
    return textos;
}

} // namespace

// For every language and every grid: no caption and no label cell elided, the columns fill the
// grid (or scroll rather than cut), and the latest weighings show the situation translated.
TEST_P(EstacaoFormTest, GridsShowEveryCaptionAndLabelWholeInEachLanguage) {
    ui::LanguageDispatcher dispatcher;
    struct Idioma {
        int idioma;
        QString liberada;
        QString pendente;
    };
    const Idioma idiomas[] = {
        {1, QStringLiteral("Liberada"), QStringLiteral("Pendente")},
        {2, QStringLiteral("Liberada"), QStringLiteral("Pendiente")},
        {3, QStringLiteral("Released"), QStringLiteral("Pending")},
    };
    struct Grade {
        const char* nome;
        std::function<const ui::DataGrid*()> grade;
        QStringList inteiras; // fields whose cells are never cut
    };
    const Grade grades[] = {
        {"check list",
         [&] { return form_->grdConferenciaCarcaca(); },
         {QStringLiteral("CODIGO_CAMARA"), QStringLiteral("DATA_ABATE"), QStringLiteral("QUANTIDADE")}},
        {"latest weighings",
         [&] { return estacao_->cxGridPesagemConfernecia(); },
         {QStringLiteral("ETIQUETA_RASTREABILIDADE"), QStringLiteral("SITUACAO"),
          QStringLiteral("PESO_CONFERENCIA")}},
        {"chamber summary",
         [&] { return estacao_->cxGridResumoCamara(); },
         {QStringLiteral("CODIGO_CAMARA"), QStringLiteral("CABECAS_CAMARA"), QStringLiteral("CONFERIR"),
          QStringLiteral("CABECAS_PESADAS"), QStringLiteral("RESTANTES")}},
    };
    for (const Idioma& i : idiomas) {
        SCOPED_TRACE(i.idioma);
        estacao_.reset();
        dispatcher.setLanguage(i.idioma);
        // The station mid-weighing: a half identified, a stable weight on the scale.
        TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
        ASSERT_NO_FATAL_FAILURE(pesaAteConfirmar(e, kLiberada));
        ASSERT_GT(form_->grdConferenciaCarcaca()->model()->rowCount(), 0);

        for (const Grade& g : grades) {
            SCOPED_TRACE(g.nome);
            const ui::DataGrid& grade = *g.grade();
            EXPECT_EQ(cortados(grade, g.inteiras), QStringList());
            // Filled: the columns take the whole width, no more where there is room for every
            // column (the description ones narrowed to their captions at least), more (it
            // scrolls) where there is not.
            const int vista = grade.view()->viewport()->width();
            if (vista + 2 * grade.view()->frameWidth() >= grade.minimumContentWidth())
                EXPECT_EQ(larguraOcupada(grade), vista);
            else
                EXPECT_GT(larguraOcupada(grade), vista);
        }

        const auto situacoes = textosDaColuna(*e.cxGridPesagemConfernecia(), QStringLiteral("SITUACAO"));
        bool viuLiberada = false;
        bool viuPendente = false;
        for (const auto& [valor, texto] : situacoes) {
            ASSERT_TRUE(valor == QLatin1String("Liberada") || valor == QLatin1String("Pendente"))
                << valor.toStdString();
            const bool liberada = valor == QLatin1String("Liberada");
            EXPECT_EQ(texto, liberada ? i.liberada : i.pendente);
            (liberada ? viuLiberada : viuPendente) = true;
        }
        EXPECT_TRUE(viuLiberada && viuPendente) << "the seeded day shows both situations";
    }
}
