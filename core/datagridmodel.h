#pragma once

#include "core/displayformat.h"
#include "core/gridcolumn.h"

#include "db/resultset.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

// Table model of a DataGrid: the rows of a db::ResultSet shown through the grid's columns, with
// optional grouping by one column (a heading row per group, its data rows, and a footer row with
// the group's sums while the group is expanded).
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum class RowKind { Data, GroupHeading, GroupFooter };
    enum Role { RowKindRole = Qt::UserRole + 1, DataRowRole, GroupRole };

    explicit DataGridModel(QObject* parent = nullptr);

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // Changes the column titles in order (columns past the list keep theirs): the headers and the
    // group headings change, the rows are not rebuilt.
    void setCaptions(const QStringList& captions);

    // Shows `result`, which must outlive the model or the next setResult (a query's result).
    void setResult(const db::ResultSet* result);
    // Shows a copy of `result`.
    void setResultCopy(db::ResultSet result);
    // Reads the result again (after its query was re-opened).
    void reload();
    const db::ResultSet* result() const { return result_; }
    // Drops the rows: the model shows nothing until the next setResult or reload. For a source
    // whose rows are gone (a query that failed to open again).
    void clear();

    // Re-sorting by a field for sources that are not a grid's own query (a presenter's list): the
    // sorter re-reads the rows sorted by the field; the model reloads afterwards. Returns whether
    // there is a sorter.
    void setSorter(std::function<void(const QString& field)> sorter) { sorter_ = std::move(sorter); }
    bool sortBy(const QString& field);

    // Grouping by the grid column `column` (-1: none). Groups are ordered by their value.
    void setGroupColumn(int column);
    int groupColumn() const { return groupColumn_; }
    int groupCount() const { return static_cast<int>(groups_.size()); }
    void setGroupExpanded(int group, bool expanded);
    bool isGroupExpanded(int group) const;
    void setAllGroupsExpanded(bool expanded);
    // Rows of the result in group `group`.
    const std::vector<int>& groupRows(int group) const;
    QString groupText(int group) const;

    void setSeparators(NumberSeparators separators);

    // Index of the result field of a grid column; -1 when the result has no such field.
    int fieldIndex(int column) const;
    // Text of a cell of result row `row` in grid column `column`, as the grid shows it.
    QString displayText(int row, int column) const;
    // Sum of grid column `column` over all rows, and over the rows of group `group`, each in the
    // column's summary format as text. Sums of summed columns are kept from the last time the rows
    // changed (columns, result, reload, grouping).
    double sum(int column) const;
    QString sumText(int column) const;
    double groupSum(int group, int column) const;
    QString groupSumText(int group, int column) const;

    RowKind rowKind(int modelRow) const;
    // Result row shown in model row `modelRow`; -1 for group rows.
    int dataRow(int modelRow) const;
    int modelRowOfData(int dataRow) const;
    int groupOfRow(int modelRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    struct Group {
        db::Value key;
        std::vector<int> rows;
        std::vector<double> sums; // per grid column; summed columns only
        bool expanded = true;
    };
    struct Entry {
        RowKind kind;
        int group;
        int row;
    };

    void rebuild();
    void resolveFields();
    void buildRows();
    void computeSums();
    double sumOf(int column, const std::vector<int>* rows) const;
    QString summaryText(int column, double value) const;

    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    std::optional<db::ResultSet> ownResult_;
    const db::ResultSet* result_ = nullptr;
    int groupColumn_ = -1;
    std::vector<Group> groups_;
    std::vector<Entry> entries_;
    std::vector<double> totals_; // per grid column; summed columns only
    NumberSeparators separators_;
    std::function<void(const QString&)> sorter_;
};

} // namespace ui
