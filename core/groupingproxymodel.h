#pragma once

#include "core/displayformat.h"
#include "core/gridcolumn.h"

#include "db/value.h"

#include <QAbstractProxyModel>
#include <QList>
#include <QStringList>

#include <functional>
#include <vector>

namespace ui {

class ResultSetModel;

// The rows of any flat source model shown through a grid's columns: each grid column shows the
// source column whose horizontal header (Qt::DisplayRole) is the column's field, without regard to
// case; the cells are the source's values (Qt::EditRole: null, numbers, texts, date-times) in the
// column's format. With a group column the rows are grouped by its value: a heading row per group,
// its data rows, and a footer row with the group's sums while the group is expanded. Sums of the
// summed and counted columns are kept for the whole source and for each group.
//
// A change of the source's rows or columns rebuilds the rows (a reset); a change of values only
// (dataChanged) updates the sums and signals dataChanged, unless it touches the grouping column.
class GroupingProxyModel : public QAbstractProxyModel {
    Q_OBJECT
  public:
    enum class RowKind { Data, GroupHeading, GroupFooter };
    enum Role { RowKindRole = Qt::UserRole + 1, DataRowRole, GroupRole };

    explicit GroupingProxyModel(QObject* parent = nullptr);
    ~GroupingProxyModel() override;

    // Shows the rows of `source` (which must outlive the model or be replaced; nullptr: none).
    void setSourceModel(QAbstractItemModel* source) override;

    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return columns_; }
    // Changes the column titles in order (columns past the list keep theirs): the headers and the
    // group headings change, the rows are not rebuilt.
    void setCaptions(const QStringList& captions);

    // Reads the source again (after its rows changed without the source saying so).
    virtual void reload();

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
    QString groupText(int group) const;

    void setSeparators(NumberSeparators separators);

    // Source column of a grid column; -1 when the source has no such field.
    int fieldIndex(int column) const;
    // The source's own spelling of the field of grid column `column`; empty when it has none.
    QString sourceFieldName(int column) const;
    // Value of source row `row` in field `field` (any field of the source, shown or not); throws
    // db::Error when the source has no such field.
    db::Value value(int row, QStringView field) const;
    // Text of a cell of source row `row` in grid column `column`, as the grid shows it.
    QString displayText(int row, int column) const;
    // Sum of grid column `column` over all rows, and over the rows of group `group`, each in the
    // column's summary format as text. Sums of summed columns are kept from the last time the rows
    // or values changed.
    double sum(int column) const;
    QString sumText(int column) const;
    double groupSum(int group, int column) const;
    QString groupSumText(int group, int column) const;

    RowKind rowKind(int modelRow) const;
    // Source row shown in model row `modelRow`; -1 for group rows.
    int dataRow(int modelRow) const;
    int modelRowOfData(int dataRow) const;
    int groupOfRow(int modelRow) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& idx) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  protected:
    // Lets go of the source without signals (a destructor's first step while the source is a member).
    void releaseSource();
    // The source as a result-set model, for reading its values without a QVariant; nullptr otherwise.
    const ResultSetModel* resultSource() const { return resultSource_; }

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

    void beginSourceChange();
    void endSourceChange();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void sourceGone();
    int sourceRows() const;
    int sourceColumnOf(QStringView field) const;
    db::Value sourceValue(int row, int sourceColumn) const;
    void rebuild();
    void resolveFields();
    void buildRows();
    void computeSums();
    double sumOf(int column, const std::vector<int>* rows) const;
    QString summaryText(int column, double value) const;

    std::vector<GridColumn> columns_;
    std::vector<int> fields_;
    const ResultSetModel* resultSource_ = nullptr;
    QList<QMetaObject::Connection> sourceConnections_;
    bool resetting_ = false;
    int groupColumn_ = -1;
    std::vector<Group> groups_;
    std::vector<Entry> entries_;
    std::vector<int> modelRowOfData_; // per source row; -1 while not shown
    std::vector<double> totals_;      // per grid column; summed columns only
    NumberSeparators separators_;
    std::function<void(const QString&)> sorter_;
};

} // namespace ui
