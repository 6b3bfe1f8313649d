/*
 * Paints grid cells in two stages: paint() tries the styled drawing and, when that throws, falls
 * back to the stock item painting. The first failure's message is queued for the error handler and
 * a flag mutes later ones. Change signals from the model that the grid has at construction clear
 * the flag.
 */
#include "forms/datagriddelegate.h"

#include "core/datagridmodel.h"
#include "core/guard.h"
#include "forms/datagrid.h"

#include <QMetaObject>
#include <QPainter>

namespace ui {

DataGridDelegate::DataGridDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {
    // New data may paint without failing: a later failure is reported again.
    const auto rearm = [this] { failureReported_ = false; };
    QAbstractItemModel* model = grid_.model();
    connect(model, &QAbstractItemModel::modelReset, this, rearm);
    connect(model, &QAbstractItemModel::layoutChanged, this, rearm);
    connect(model, &QAbstractItemModel::dataChanged, this, rearm);
    connect(model, &QAbstractItemModel::rowsInserted, this, rearm);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rearm);
}

void DataGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // A SilentAbort goes unreported while other exceptions are reported; both then continue to the
    // plain painting below.
    try {
        paintStyled(painter, option, index);
        return;
    } catch (const SilentAbort&) {
    } catch (...) {
        reportPaintFailure(exceptionMessage(std::current_exception()));
    }
    try {
        QStyledItemDelegate::paint(painter, option, index);
    } catch (...) {
        // Nothing more to draw with; the failure is reported already.
    }
}

void DataGridDelegate::reportPaintFailure(const QString& message) const {
    if (failureReported_)
        return;
    // Set when the report is queued, not when it is shown, so the other failing cells of the same
    // pass add no reports.
    failureReported_ = true;
    // The handler may open a modal box; it runs after the paint, never inside it.
    QMetaObject::invokeMethod(
        &grid_, [message] { reportError(message); }, Qt::QueuedConnection);
}

void DataGridDelegate::paintStyled(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const GridStyle& style = grid_.gridStyle();
    const auto kind = static_cast<DataGridModel::RowKind>(index.data(DataGridModel::RowKindRole).toInt());
    const int row = index.data(DataGridModel::DataRowRole).toInt();
    const bool selected = (option.state & QStyle::State_Selected) != 0;

    // Later choices win: base colours, stripe, selection, then the styler, which gets the colours
    // by reference and has the last word.
    CellColors colors{style.contentText, style.content};
    if (kind != DataGridModel::RowKind::Data) {
        colors.background = style.group;
    } else {
        // Stripes rows 1, 3, 5 of the model, where group headings and footers count as rows too.
        if (style.contentEven.isValid() && index.row() % 2 == 1)
            colors.background = style.contentEven;
        if (selected)
            colors = {style.selectionText, style.selection};
        const DataGridModel* model = grid_.model();
        const db::ResultSet* result = model->result();
        static const db::ResultSet kNoResult;
        if (grid_.cellStyler() && row >= 0)
            grid_.cellStyler()(
                CellContext{result ? *result : kNoResult, row, index.column(), selected, model}, colors);
    }

    // The styler has already run, so a throw from it leaves the painter's state untouched for the
    // fallback in paint().
    painter->save();
    if (colors.background.isValid())
        painter->fillRect(option.rect, colors.background);
    const QVariant font = index.data(Qt::FontRole);
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    if (colors.text.isValid())
        painter->setPen(colors.text);
    // Keeps 3 pixels free on each side: a cell 100 wide elides its text at 94.
    const QRect area = option.rect.adjusted(3, 0, -3, 0);
    const QString text = index.data(Qt::DisplayRole).toString();
    const auto alignment = static_cast<Qt::Alignment>(index.data(Qt::TextAlignmentRole).toInt());
    painter->drawText(area, static_cast<int>(alignment),
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}

} // namespace ui
