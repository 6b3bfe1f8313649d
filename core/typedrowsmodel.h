#pragma once

#include <QAbstractTableModel>

#include <span>
#include <vector>

namespace ui {

// A flat table model over a presenter's typed rows: one model column per field, named by the
// horizontal header, each cell giving the row's value in Qt::EditRole and Qt::DisplayRole (null, a
// number, a text or a date-time; the grid that shows it formats it). Rows are replaced all at once
// (a reset) or one at a time (dataChanged, rowsInserted). Qt Core only.
template <typename Row> class TypedRowsModel : public QAbstractTableModel {
  public:
    struct Field {
        const char* name;
        QVariant (*value)(const Row&);
    };

    // `fields` must outlive the model (a table of constants).
    explicit TypedRowsModel(std::span<const Field> fields, QObject* parent = nullptr)
        : QAbstractTableModel(parent), fields_(fields) {}

    const std::vector<Row>& rows() const { return rows_; }
    const Row& row(int r) const { return rows_.at(static_cast<size_t>(r)); }
    QString fieldName(int column) const {
        return (column >= 0 && column < static_cast<int>(fields_.size()))
                   ? QString::fromLatin1(fields_[static_cast<size_t>(column)].name)
                   : QString();
    }

    void setRows(std::vector<Row> rows) {
        beginResetModel();
        rows_ = std::move(rows);
        endResetModel();
    }
    // Replaces row `r` (0 <= r < rowCount()).
    void replaceRow(int r, Row row) {
        rows_.at(static_cast<size_t>(r)) = std::move(row);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }
    // Inserts `row` before row `r` (0 <= r <= rowCount(); others are ignored).
    void insertRowBefore(int r, Row row) {
        if (r < 0 || r > rowCount())
            return;
        beginInsertRows({}, r, r);
        rows_.insert(rows_.begin() + r, std::move(row));
        endInsertRows();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(fields_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount() ||
            (role != Qt::EditRole && role != Qt::DisplayRole))
            return {};
        return fields_[static_cast<size_t>(index.column())].value(row(index.row()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < columnCount())
            return fieldName(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

  private:
    std::span<const Field> fields_;
    std::vector<Row> rows_;
};

} // namespace ui
