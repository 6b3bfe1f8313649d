#pragma once

#include <QStyledItemDelegate>

#include <functional>

namespace ui {

class DataGrid;

// Draws a grid column of 1/0 values (the selection flag of a row) as check boxes, in the grid's
// colours and through its cell styler like the other cells, and turns a left click in a cell into a
// toggle of that row's value (`alterna` with the row of the result; the owner changes the value and
// the cell is drawn again).
class DelegadoSelecao : public QStyledItemDelegate {
    Q_OBJECT
  public:
    DelegadoSelecao(DataGrid& grade, std::function<void(int linha)> alterna);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // The value of the cell is 1 (the box is checked).
    bool marcada(const QModelIndex& index) const;
    // Where the box is drawn in a cell of `celula`.
    QRect areaCaixa(const QRect& celula, const QWidget* widget) const;

  private:
    void desenha(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    DataGrid& grade_;
    std::function<void(int)> alterna_;
    mutable bool falhaRelatada_ = false;
};

} // namespace ui
