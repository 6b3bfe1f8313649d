#pragma once

#include "db/resultset.h"

#include <QAbstractTableModel>

#include <optional>

namespace ui {

// The rows of a db::ResultSet as a flat table: one model row per result row, one model column per
// result column. Each cell gives its value in Qt::EditRole (null, integer, float, text or date-time)
// and Qt::DisplayRole (the value's text); the horizontal header gives the field's name. A grid shows
// it through a GroupingProxyModel, which formats the values by the grid's columns.
class ResultSetModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit ResultSetModel(QObject* parent = nullptr);

    // Shows `result`, which must outlive the model or the next setResult (a query's result).
    void setResult(const db::ResultSet* result);
    // Shows a copy of `result`.
    void setResultCopy(db::ResultSet result);
    // Reads the result again (after its query was re-opened or its rows changed).
    void reload();
    // Drops the rows: the model shows nothing until the next setResult.
    void clear();
    const db::ResultSet* result() const { return result_; }

    // The value of a cell, without a QVariant: what the grid's sums and groups read.
    const db::Value& value(int row, int column) const { return result_->at(row, column); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    std::optional<db::ResultSet> ownResult_;
    const db::ResultSet* result_ = nullptr;
};

} // namespace ui
