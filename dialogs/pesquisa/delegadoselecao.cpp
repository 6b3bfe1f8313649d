/*
 * Shows a grid column as check boxes and turns a left click on a cell into a call of alterna_ with
 * the data row. It holds no checked state of its own: painting reads the cell's value from the
 * grid's result each time, so a click becomes visible only when that data changes. Failures while
 * painting are reported once, after the paint, until the model is reset.
 */
#include "pesquisa/delegadoselecao.h"

#include "core/datagridmodel.h"
#include "core/errorhandler.h"
#include "core/guard.h"
#include "forms/datagrid.h"

#include <QApplication>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace ui {

// The grid is also the parent, so it deletes the delegate and grade_ stays valid for the
// delegate's life. A model reset brings new rows, whose first failure deserves a report again.
DelegadoSelecao::DelegadoSelecao(DataGrid& grade, std::function<void(int)> alterna)
    : QStyledItemDelegate(&grade), grade_(grade), alterna_(std::move(alterna)) {
    connect(grade_.model(), &QAbstractItemModel::modelReset, this, [this] { falhaRelatada_ = false; });
}

// Checked means the text "1" after trimming, so " 1 " is on while null, "0" and an empty text are
// off. A missing result, a row outside it or a column without a field also gives off.
bool DelegadoSelecao::marcada(const QModelIndex& index) const {
    const DataGridModel* modelo = grade_.model();
    const db::ResultSet* resultado = modelo->result();
    const int linha = index.data(DataGridModel::DataRowRole).toInt();
    const int campo = modelo->fieldIndex(index.column());
    if (!resultado || linha < 0 || linha >= resultado->rowCount() || campo < 0)
        return false;
    const db::Value& valor = resultado->at(linha, campo);
    return !valor.isNull() && valor.toString().trimmed() == QLatin1String("1");
}

// Centres the style's indicator in the cell: a 13 by 13 box in a 60 by 20 cell at the origin
// starts at x 24, y 4.
QRect DelegadoSelecao::areaCaixa(const QRect& celula, const QWidget* widget) const {
    const QStyle* estilo = widget ? widget->style() : QApplication::style();
    const int largura = estilo->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int altura = estilo->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(largura, altura), celula);
}

void DelegadoSelecao::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    try {
        desenha(painter, option, index);
    } catch (...) {
        // Never a box from inside a paint: the failure goes to the error handler after it, once
        // until the grid's rows change.
        if (falhaRelatada_)
            return;
        // Set before reporting, because every repaint of every failing cell would otherwise queue
        // another message.
        falhaRelatada_ = true;
        // The exception is turned into text here, while it is still being handled; the queued call
        // runs later from the event loop and carries its own copy.
        const QString mensagem = exceptionMessage(std::current_exception());
        QMetaObject::invokeMethod(
            &grade_, [mensagem] { reportError(mensagem); }, Qt::QueuedConnection);
    }
}

void DelegadoSelecao::desenha(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const GridStyle& estilo = grade_.gridStyle();
    const bool selecionada = (option.state & QStyle::State_Selected) != 0;
    CellColors cores{estilo.contentText, estilo.content};
    // Rows count from zero, so index 1, the second row shown, is the first to get the even colour.
    // An invalid contentEven means no striping.
    if (estilo.contentEven.isValid() && index.row() % 2 == 1)
        cores.background = estilo.contentEven;
    if (selecionada)
        cores = {estilo.selectionText, estilo.selection};
    const db::ResultSet* resultado = grade_.model()->result();
    const int linha = index.data(DataGridModel::DataRowRole).toInt();
    // Called last, so the styler is given the striped or selected colours already chosen.
    if (grade_.cellStyler() && resultado && linha >= 0)
        grade_.cellStyler()(CellContext{*resultado, linha, index.column(), selecionada}, cores);
    painter->save();
    if (cores.background.isValid())
        painter->fillRect(option.rect, cores.background);
    QStyleOptionButton caixa;
    caixa.rect = areaCaixa(option.rect, option.widget);
    caixa.state = QStyle::State_Enabled | (marcada(index) ? QStyle::State_On : QStyle::State_Off);
    const QStyle* s = option.widget ? option.widget->style() : QApplication::style();
    s->drawPrimitive(QStyle::PE_IndicatorCheckBox, &caixa, painter, option.widget);
    painter->restore();
}

// Acts on the release, so one click toggles once, and anywhere in the cell, not just on the box. A
// negative data row is ignored.
bool DelegadoSelecao::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem&,
                                  const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
        return false;
    const int linha = index.data(DataGridModel::DataRowRole).toInt();
    if (linha < 0)
        return false;
    runGuarded([&] { alterna_(linha); });
    return true;
}

} // namespace ui
