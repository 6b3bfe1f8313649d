#pragma once

#include "core/gridstyle.h"

#include "db/resultset.h"

#include <QStringView>

#include <functional>

namespace ui {

// What a cell styler knows of the cell being drawn.
struct CellContext {
    const db::ResultSet& result;
    int row;       // row of the result
    int column;    // grid column
    bool selected; // the row is the grid's current row

    const db::Value& value(QStringView field) const { return result.at(row, field); }
};

// Called for every data cell before it is drawn, with the colours the grid would use; changes them.
using CellStyler = std::function<void(const CellContext& cell, CellColors& colors)>;

} // namespace ui
