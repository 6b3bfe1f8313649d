#pragma once

#include "forms/datagrid.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTableView>

// What a search dialog draws shorter than its text (with an ellipsis), one line per text: the cells
// and the titles of the grid's visible columns, and the entries of a drop-down list.

// A cell's text is drawn 3 pixels in from each side of its column (the data grid's cell drawing).
inline constexpr int kMargensCelula = 6;

inline QStringList celulasCortadas(const ui::DataGrid& grade) {
    QStringList cortadas;
    const QTableView* vista = grade.view();
    const QAbstractItemModel* modelo = vista->model();
    const QHeaderView* titulos = vista->horizontalHeader();
    const QFontMetrics fm(vista->font());
    const QFontMetrics fmTitulo(titulos->font());
    const int margemTitulo = 2 * titulos->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titulos);
    for (int c = 0; c < modelo->columnCount(); ++c) {
        if (vista->isColumnHidden(c))
            continue;
        const int largura = titulos->sectionSize(c);
        const QString titulo = modelo->headerData(c, Qt::Horizontal).toString();
        if (fmTitulo.horizontalAdvance(titulo) + margemTitulo > largura)
            cortadas << QStringLiteral("title %1: \"%2\" in %3 px").arg(c).arg(titulo).arg(largura);
        for (int r = 0; r < modelo->rowCount(); ++r) {
            const QString texto = modelo->index(r, c).data().toString();
            if (fm.horizontalAdvance(texto) + kMargensCelula > largura)
                cortadas << QStringLiteral("cell %1,%2: \"%3\" (%4 px) in %5 px")
                                .arg(r)
                                .arg(c)
                                .arg(texto)
                                .arg(fm.horizontalAdvance(texto))
                                .arg(largura);
        }
    }
    return cortadas;
}

inline QStringList entradasCortadas(const QComboBox& lista) {
    QStyleOptionComboBox opcao;
    opcao.initFrom(&lista);
    opcao.editable = lista.isEditable();
    opcao.frame = lista.hasFrame();
    const int largura =
        lista.style()
            ->subControlRect(QStyle::CC_ComboBox, &opcao, QStyle::SC_ComboBoxEditField, &lista)
            .width();
    const QFontMetrics fm(lista.font());
    QStringList cortadas;
    for (int i = 0; i < lista.count(); ++i)
        if (fm.horizontalAdvance(lista.itemText(i)) > largura)
            cortadas
                << QStringLiteral("entry %1: \"%2\" in %3 px").arg(i).arg(lista.itemText(i)).arg(largura);
    return cortadas;
}
