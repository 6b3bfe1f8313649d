#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DataGrid;

// Draws the cells of a DataGrid in the grid's colours, through its cell styler.
//
// A failure while drawing a cell (a styler that throws) never escapes and never opens a box from
// inside the paint: the cell is drawn plainly, and the error goes to the error handler once, after
// the paint, until the grid's data change.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit DataGridDelegate(DataGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    void paintStyled(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void reportPaintFailure(const QString& message) const;

    DataGrid& grid_;
    mutable bool failureReported_ = false;
};

} // namespace ui
