/*
 * Serves a db::ResultSet to Qt as a flat table, reading it live through one pointer. The pointer
 * leads to the caller's result or to the copy in ownResult_, so the read methods need not know
 * which. Each switch of result happens inside a model reset.
 */
#include "core/resultsetmodel.h"

namespace ui {

ResultSetModel::ResultSetModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultSetModel::setResult(const db::ResultSet* result) {
    beginResetModel();
    ownResult_.reset();
    result_ = result;
    endResetModel();
}

void ResultSetModel::setResultCopy(db::ResultSet result) {
    beginResetModel();
    ownResult_ = std::move(result);
    // Taken after the move, because it points into the optional's own storage.
    result_ = &*ownResult_;
    endResetModel();
}

// Cells are read live, so an empty reset is enough to make views ask again.
void ResultSetModel::reload() {
    beginResetModel();
    endResetModel();
}

void ResultSetModel::clear() {
    beginResetModel();
    ownResult_.reset();
    result_ = nullptr;
    endResetModel();
}

int ResultSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !result_ ? 0 : result_->rowCount();
}

int ResultSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() || !result_ ? 0 : result_->columnCount();
}

QVariant ResultSetModel::data(const QModelIndex& index, int role) const {
    // The result may shrink before reload() is called, leaving an index past its end.
    if (!result_ || !index.isValid() || index.row() >= result_->rowCount() ||
        index.column() >= result_->columnCount())
        return {};
    const db::Value& v = result_->at(index.row(), index.column());
    switch (role) {
    case Qt::EditRole:
        return v.toVariant();
    case Qt::DisplayRole:
        return v.isNull() ? QVariant() : QVariant(v.toString());
    default:
        return {};
    }
}

QVariant ResultSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && result_ && section >= 0 &&
        section < result_->columnCount())
        return result_->columns()[static_cast<size_t>(section)].name;
    // Row headers come from the base class, which numbers them from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace ui
