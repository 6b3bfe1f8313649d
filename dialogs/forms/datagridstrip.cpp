/*
 * Draws band captions or column totals lined up with the grid's table. Both painters take their
 * positions from columnRect(), which reads the live header geometry. Nothing is cached, so the
 * strip needs a repaint whenever columns are scrolled, resized or hidden.
 */
#include "forms/datagridstrip.h"

#include "core/datagridmodel.h"
#include "core/guard.h"
#include "forms/datagrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace ui {

DataGridStrip::DataGridStrip(DataGrid& grid, Kind kind) : QWidget(&grid), grid_(grid), kind_(kind) {
    setObjectName(kind == Kind::Bands ? QStringLiteral("bands") : QStringLiteral("footer"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize DataGridStrip::sizeHint() const {
    return {100, fontMetrics().height() + 6};
}

void DataGridStrip::paintEvent(QPaintEvent*) {
    runGuarded([&] {
        QPainter painter(this);
        if (kind_ == Kind::Bands)
            paintBands(painter);
        else
            paintFooter(painter);
    });
}

QRect DataGridStrip::columnRect(int column) const {
    const QTableView* view = grid_.view();
    const QHeaderView* header = view->horizontalHeader();
    // The section position moves with horizontal scrolling; adding the viewport's and the view's
    // offsets turns it into grid coordinates, which fit a strip that starts at the grid's left
    // edge. Offsets 1 and 20 with a section at 50 give 71.
    const int left = view->x() + view->viewport()->x() + header->sectionViewportPosition(column);
    return {left, 0, header->sectionSize(column), height()};
}

void DataGridStrip::paintBands(QPainter& painter) {
    const GridStyle& style = grid_.gridStyle();
    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    const int columns = grid_.model()->columnCount();
    for (const GridBand& band : grid_.bands()) {
        QRect area;
        // Stops at the model's last column and unites the visible ones: a band over columns 1 to 3
        // with 2 hidden runs from the left of 1 to the right of 3. A band with no visible column
        // leaves the area null and is not drawn.
        for (int c = band.firstColumn; c < band.firstColumn + band.columnCount && c < columns; ++c)
            if (!grid_.view()->isColumnHidden(c))
                area = area.isNull() ? columnRect(c) : area.united(columnRect(c));
        if (area.isNull())
            continue;
        painter.fillRect(area, style.band);
        painter.setPen(style.bandText);
        painter.drawText(area, Qt::AlignCenter, band.caption);
    }
}

void DataGridStrip::paintFooter(QPainter& painter) {
    const GridStyle& style = grid_.gridStyle();
    painter.fillRect(rect(), style.footer);
    const DataGridModel& model = *grid_.model();
    for (int c = 0; c < model.columnCount(); ++c) {
        if (grid_.view()->isColumnHidden(c) || !model.columns()[static_cast<size_t>(c)].hasSummary())
            continue;
        const QRect area = columnRect(c).adjusted(3, 0, -3, 0);
        painter.setPen(style.contentText);
        painter.drawText(area, static_cast<int>(model.columns()[static_cast<size_t>(c)].alignment),
                         grid_.footerText(c));
    }
}

} // namespace ui
