#pragma once

#include "db/value.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace db {

struct Column {
    QString name;
    Type type = Type::Null;
};

// Rows of a select, kept in memory. Column names match without regard to case.
class ResultSet {
  public:
    const std::vector<Column>& columns() const { return columns_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    int columnIndex(QStringView name) const; // -1 when missing
    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    const std::vector<Value>& row(int r) const { return rows_[static_cast<size_t>(r)]; }
    const Value& at(int r, int c) const { return rows_[static_cast<size_t>(r)][static_cast<size_t>(c)]; }
    // Value of column `name` in row `r`; throws db::Error when the column does not exist.
    const Value& at(int r, QStringView name) const;

    void clear();
    void setColumns(std::vector<Column>&& columns) { columns_ = std::move(columns); }
    // Copies into the storage already held: a statement run again and again gives its columns anew
    // without allocating, and the names it gave last time (the same text) are kept as they are.
    void setColumns(const std::vector<Column>& columns);
    std::vector<Column>& mutableColumns() { return columns_; }
    void addRow(std::vector<Value> row) { rows_.push_back(std::move(row)); }
    // Appends a row of `columns` null values and gives it to be filled, reusing the storage of rows
    // cleared before.
    std::vector<Value>& appendRow(int columns);
    // A statement run again writes its rows over those it gave the time before: beginRows takes the
    // columns (as setColumns) and starts over, nextRow gives the next row with `columns` values that
    // still hold what that row held before (or null), each to be overwritten (Value::setInteger, ...,
    // which reuse the storage of text), endRows drops the rows left over from before.
    void beginRows(const std::vector<Column>& columns);
    std::vector<Value>& nextRow(int columns) {
        // The common case inline: a row of the run before, as wide.
        if (filled_ < rows_.size() && rows_[filled_].size() == static_cast<size_t>(columns))
            return rows_[filled_++];
        return addRowToFill(columns);
    }
    void endRows() {
        if (rows_.size() > filled_)
            dropRowsLeftOver();
    }
    std::vector<std::vector<Value>>& mutableRows() { return rows_; }

  private:
    std::vector<Value>& addRowToFill(int columns);
    void dropRowsLeftOver();

    std::vector<Column> columns_;
    std::vector<std::vector<Value>> rows_;
    // Storage of cleared rows kept for the next appendRow (a few: a large result gives its memory back).
    std::vector<std::vector<Value>> spare_;
    // Columns of the last clear(), given back by the next setColumns of the same shape.
    std::vector<Column> spareColumns_;
    size_t filled_ = 0; // rows written since beginRows
};

} // namespace db
