#pragma once

#include <QString>

#include <Qt>

#include <functional>

namespace ui {

// How a grid column shows its values.
enum class DisplayKind { Text, Date, Number };

// One column of a DataGrid, bound to a field of the result by name (without regard to case).
struct GridColumn {
    QString caption{};
    QString field{};
    int width = 64;
    DisplayKind kind = DisplayKind::Text;
    QString format{}; // number picture (formatFloat), e.g. "#,#0.0"
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool readOnly = true;
    bool visible = true;
    bool summed = false;     // the footer and group footers show the column's sum
    bool counted = false;    // the footer and group footers show the number of rows instead
    QString summaryFormat{}; // picture of the sums; the column's format when empty
    // A description column: where a grid that fits its columns to their contents is too narrow for
    // all of them, the columns that give way are narrowed first (down to their caption).
    bool givesWay = false;
    // What a text cell shows for the value's text (a screen's translation of a query's values);
    // none: the text as it is. Called each time the cell is shown, so it follows the screen language.
    std::function<QString(const QString&)> displayText{};

    bool hasSummary() const { return summed || counted; }
};

// Grouped header over consecutive columns (a band).
struct GridBand {
    QString caption{};
    int firstColumn = 0;
    int columnCount = 1;
};

} // namespace ui
