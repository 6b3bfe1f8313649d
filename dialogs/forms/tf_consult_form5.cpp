/*
 * Extends the single screen with a row of consultation buttons and with sorting by a click on a
 * grid title. A title click goes through a guarded connection to CliqueTitulo, which either
 * re-opens the grid's own query in the new order or, for a grid without one, leaves the sorting to
 * its model. The button texts are set once in the constructor and again on each language change.
 */
#include "forms/tf_consult_form5.h"

#include "core/datagridmodel.h"
#include "core/guard.h"
#include "core/sqlsort.h"
#include "forms/datagrid.h"
#include "forms/keypreview.h"
#include "forms/toolbarpanel.h"

#include "db/query.h"

#include <QPrintDialog>
#include <QStyle>
#include <QToolButton>

namespace ui {

TF_Consult_Form5::TF_Consult_Form5(QWidget* parent) : TF_Single_Form5(parent) {
    setObjectName(QStringLiteral("F_Consult_Form5"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    // Divider and buttons right after B_Sair, in this order.
    auto* divider = new QFrame(ToolBar1());
    divider->setObjectName(QStringLiteral("ToolButton1"));
    divider->setFixedWidth(8);
    // The base constructor has already put B_Sair at position 0. The divider takes 1, and the
    // buttons follow from B_Localiza at 2 to b_grafico at 5.
    int position = 1;
    toolBarPanel()->insertInRow(position++, divider);
    const auto button = [&](const char* name, QStyle::StandardPixmap picture) {
        QToolButton* b = makeSpeedButton(ToolBar1(), QString::fromLatin1(name), {65, 26});
        b->setIcon(style()->standardIcon(picture));
        toolBarPanel()->insertInRow(position++, b);
        return b;
    };
    B_Localiza_ = button("B_Localiza", QStyle::SP_FileDialogContentsView);
    b_detalhe_ = button("b_detalhe", QStyle::SP_FileDialogDetailedView);
    b_imprime_ = button("b_imprime", QStyle::SP_DialogSaveButton);
    b_grafico_ = button("b_grafico", QStyle::SP_FileDialogInfoView);
    b_grafico_->hide();

    // Calling through the lambda keeps the call virtual, so a screen's override of B_LocalizaClick
    // runs without a new connection.
    connect(B_Localiza_, &QToolButton::clicked, this, guarded([this] { B_LocalizaClick(); }));
    translateTexts();
}

QPrintDialog* TF_Consult_Form5::PrintDialog1() {
    // Built on first use: a printer dialog asks the print system for its printers.
    if (!PrintDialog1_) {
        PrintDialog1_ = new QPrintDialog(this);
        PrintDialog1_->setObjectName(QStringLiteral("PrintDialog1"));
    }
    return PrintDialog1_;
}

void TF_Consult_Form5::B_LocalizaClick() {
    clearActiveControl(*this);
}

void TF_Consult_Form5::CliqueTitulo(DataGrid* grid, int column) {
    if (!grid)
        return;
    if (!grid->query()) {
        // A presenter's list re-sorts its own query.
        grid->model()->sortBy(grid->sortFieldName(column));
        return;
    }
    // Order matters: the grid can show the new rows only once the query is open again. If
    // re-opening throws, reload is skipped.
    reopenSorted(*grid->query(), grid->sortFieldName(column));
    grid->reload();
}

void TF_Consult_Form5::attachTitleSorting(DataGrid* grid) {
    // The form is the context object, so the connection ends with either the form or the grid, and
    // the captured pointer is not used after that.
    connect(grid, &DataGrid::titleClicked, this,
            guarded([this, grid](int column) { CliqueTitulo(grid, column); }));
}

void TF_Consult_Form5::retranslateUi() {
    // Has to come first: the inherited call sets B_Sair's hint to "Fechar a tela", which
    // translateTexts then replaces.
    TF_Single_Form5::retranslateUi();
    translateTexts();
}

void TF_Consult_Form5::translateTexts() {
    B_Sair()->setToolTip(tr("Fechar a janela"));
    B_Localiza_->setText(tr("&Localizar"));
    B_Localiza_->setToolTip(tr("Localiza um registro"));
    b_detalhe_->setText(tr("&Detalhes"));
    b_detalhe_->setToolTip(tr("Exibir detalhes do item selecionado"));
    b_imprime_->setText(tr("&Imprime"));
    b_imprime_->setToolTip(tr("Imprimir os dados da consulta"));
    b_grafico_->setText(tr("&Gráfico"));
    b_grafico_->setToolTip(tr("Exibir o gráfico da consulta"));
}

} // namespace ui
