#pragma once

#include <QColor>

namespace ui {

// Colours of a DataGrid. Invalid colours leave the platform's own.
struct GridStyle {
    QColor content = Qt::white;
    QColor contentEven; // alternate rows; invalid: no alternation
    QColor contentText = Qt::black;
    QColor header;
    QColor footer{212, 208, 200};
    QColor selection{10, 36, 106};
    QColor selectionText = Qt::white;
    QColor band{0, 0, 160};
    QColor bandText = Qt::white;
    QColor group{212, 208, 200}; // group rows (heading and footer)
};

// Colours of one cell, as a cell styler may change them.
struct CellColors {
    QColor text;
    QColor background;
};

} // namespace ui
