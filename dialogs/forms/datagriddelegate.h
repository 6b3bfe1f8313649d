#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DataGrid;

// Draws the cells of a DataGrid in the grid's colours, through its cell styler.
class DataGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DataGridDelegate(DataGrid& grid);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    DataGrid& grid_;
};

} // namespace ui
