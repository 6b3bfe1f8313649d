#pragma once

#include "core/groupingproxymodel.h"
#include "core/resultsetmodel.h"

#include "db/resultset.h"

namespace ui {

// Model of a DataGrid: the grid's columns, groups and sums (GroupingProxyModel) over the rows of a
// db::ResultSet, which it shows through a result-set model of its own, or over any other flat model
// (setSourceModel: a presenter's typed rows).
class DataGridModel : public GroupingProxyModel {
    Q_OBJECT
  public:
    explicit DataGridModel(QObject* parent = nullptr);
    ~DataGridModel() override;

    // Shows `result`, which must outlive the model or the next setResult (a query's result).
    void setResult(const db::ResultSet* result);
    // Shows a copy of `result`.
    void setResultCopy(db::ResultSet result);
    // Reads the rows again (after the result's query was re-opened).
    void reload() override;
    // The result shown; nullptr while the model shows no result (or another source's rows).
    const db::ResultSet* result() const;
    // Drops the rows: the model shows nothing until the next setResult or reload. For a source
    // whose rows are gone (a query that failed to open again).
    void clear();

  private:
    void showResults();

    ResultSetModel results_;
};

} // namespace ui
