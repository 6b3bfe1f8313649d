#pragma once

#include <QWidget>

namespace ui {

class DataGrid;

// A strip drawn in line with the columns of a DataGrid: the band headers above the column
// titles, or the footer with the column sums below the rows.
class DataGridStrip : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { Bands, Footer };
    DataGridStrip(DataGrid& grid, Kind kind);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void paintBands(QPainter& painter);
    void paintFooter(QPainter& painter);
    // Left edge and width of a column on this strip.
    QRect columnRect(int column) const;

    DataGrid& grid_;
    Kind kind_;
};

} // namespace ui
