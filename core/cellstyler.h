#pragma once

#include "core/gridstyle.h"
#include "core/groupingproxymodel.h"

#include "db/resultset.h"

#include <QStringView>

#include <functional>

namespace ui {

// What a cell styler knows of the cell being drawn.
struct CellContext {
    const db::ResultSet& result; // the grid's result; an empty one while the grid shows another model
    int row;                     // row of the result (of the grid's source model)
    int column;                  // grid column
    bool selected;               // the row is the grid's current row
    const GroupingProxyModel* model = nullptr; // the grid's model: value() reads any source through it

    // Value of field `field` in the cell's row; throws db::Error when there is no such field.
    db::Value value(QStringView field) const {
        return model ? model->value(row, field) : result.at(row, field);
    }
};

// Called for every data cell before it is drawn, with the colours the grid would use; changes them.
using CellStyler = std::function<void(const CellContext& cell, CellColors& colors)>;

} // namespace ui
