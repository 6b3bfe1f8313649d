/*
 * Fills a grid with the rows of an accounting inconsistency table and draws the same rows as a
 * report, to a preview, a printer or a PDF file. The constructor builds the grid, reads company
 * and period, and loads the rows through abre(), which can be called again to refresh them. Grid
 * and report both take their rows from the latest load, so the report matches what the grid was
 * last given. Each drawing is passed the date of the moment it is made.
 */
#include "erro/tf_processarcontabilizacaoinconsistencia.h"

#include "core/guard.h"
#include "core/typedrowsmodel.h"
#include "forms/datagrid.h"

#include <QDate>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

using Linha = LinhaInconsistencia;

// The grid's fields, in the order of its columns.
const TypedRowsModel<Linha>::Field kCamposLinha[] = {
    {"CODIGO_EMPRESA", [](const Linha& l) { return QVariant(l.codigoEmpresa); }},
    {"DATA", [](const Linha& l) { return QVariant(l.data); }},
    {"CHAVE", [](const Linha& l) { return QVariant(l.chave); }},
    {"ESPECIE", [](const Linha& l) { return QVariant(l.especie); }},
    {"DOCUMENTO", [](const Linha& l) { return QVariant(l.documento); }},
    {"DESCRICAO", [](const Linha& l) { return QVariant(l.descricao); }},
};

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(Database& database,
                                                                                   QWidget* parent)
    : TF_Single_Form5(parent), presenter_(database) {
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    resize(885, 560 + 37);
    B_Imprime = addToolButton(QStringLiteral("B_Imprime"), QString(), QString());
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    grdInconsistencia = new DataGrid(clientArea());
    grdInconsistencia->setObjectName(QStringLiteral("grdInconsistencia"));
    layout->addWidget(grdInconsistencia);
    modeloLinhas_ = new TypedRowsModel<LinhaInconsistencia>(kCamposLinha, this);
    std::vector<GridColumn> colunas;
    // Widths, fields and the captions in retranslateUi() are matched by position: index 1 is DATA,
    // 74 wide, captioned "Data". A new field needs an entry in all three, and the assertion
    // compares only widths with fields.
    const int larguras[] = {76, 74, 69, 126, 146, 380};
    static_assert(std::size(larguras) == std::size(kCamposLinha));
    for (size_t i = 0; i < std::size(larguras); ++i) {
        GridColumn c;
        c.field = modeloLinhas_->fieldName(static_cast<int>(i));
        c.width = larguras[i];
        colunas.push_back(c);
    }
    // These settings go by index too, so reordering kCamposLinha means changing them: 1 must stay
    // the date and 0 the counted column.
    colunas[1].kind = DisplayKind::Date;
    colunas[0].counted = true;
    colunas[0].summaryFormat = QStringLiteral("Total:,0");
    grdInconsistencia->setColumns(std::move(colunas));
    grdInconsistencia->setSource(modeloLinhas_);
    grdInconsistencia->setFooterVisible(true);
    connect(B_Imprime, &QToolButton::clicked, this, guarded([this] { B_ImprimeClick(); }));
    // Company and period are read only here; abre() refreshes the rows but not this header.
    const CabecalhoInconsistencia cabecalho = presenter_.cabecalho();
    sEmpresaContabil = cabecalho.empresa;
    sPeriodoContabil = cabecalho.periodo;
    retranslateUi();
    abre();
}

void TF_ProcessarContabilizacaoInconsistencia::retranslateUi() {
    TF_Single_Form5::retranslateUi();
    setWindowTitle(tr("Inconsistências Contábeis"));
    // A call made before the constructor has created the button or the grid must not touch them;
    // the constructor calls again once both exist.
    if (!B_Imprime)
        return;
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    if (grdInconsistencia)
        grdInconsistencia->setCaptions(
            {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"), tr("Descrição")});
}

void TF_ProcessarContabilizacaoInconsistencia::abre() {
    // linhas_ feeds the row count and the report, the model feeds the grid, so both must be set
    // from the same read.
    linhas_ = presenter_.linhas();
    modeloLinhas_->setRows(linhas_);
}

int TF_ProcessarContabilizacaoInconsistencia::gravaPdf(const QString& arquivo) const {
    return gravaRelatorioInconsistenciaPdf(arquivo, {sEmpresaContabil, sPeriodoContabil}, linhas_,
                                           QDate::currentDate());
}

void TF_ProcessarContabilizacaoInconsistencia::desenhaRelatorio(QPagedPaintDevice& device) const {
    desenhaRelatorioInconsistencia(device, {sEmpresaContabil, sPeriodoContabil}, linhas_,
                                   QDate::currentDate());
}

void TF_ProcessarContabilizacaoInconsistencia::imprimeRelatorio() {
    // Declared before the dialogs, which keep a pointer to it, so that it is destroyed after them.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(tr("Relação Inconsistências Contabilização"));
    if (saidaRelatorio == SaidaRelatorio::Tela) {
        // The preview asks for the pages through paintRequested each time it lays them out (and
        // when the operator prints from it), drawn by the same code as the printer and the PDF.
        QPrintPreviewDialog visualizacao(&printer, this);
        visualizacao.setObjectName(QStringLiteral("ppVisualizacao"));
        visualizacao.setWindowTitle(printer.docName());
        visualizacao.resize(900, 700);
        connect(&visualizacao, &QPrintPreviewDialog::paintRequested, this,
                guarded([this](QPrinter* destino) { desenhaRelatorio(*destino); }));
        visualizacao.exec();
        return;
    }
    QPrintDialog dialogo(&printer, this);
    // Cancelling the dialog leaves before anything is drawn, so no print job starts.
    if (dialogo.exec() != QDialog::Accepted)
        return;
    desenhaRelatorio(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    // The choice stays in the field: a later imprimeRelatorio() also opens the print dialog until
    // saidaRelatorio is set back to Tela.
    saidaRelatorio = SaidaRelatorio::Impressora;
    imprimeRelatorio();
}

} // namespace ui
