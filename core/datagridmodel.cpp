#include "core/datagridmodel.h"

#include <QFont>

#include <algorithm>

namespace ui {
namespace {

// Order of group keys: nulls first, then numbers, dates and texts by their own order.
bool keyLess(const db::Value& a, const db::Value& b) {
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.isNumber() && b.isNumber())
        return a.toDouble() < b.toDouble();
    const QDateTime dateA = a.toDateTime();
    const QDateTime dateB = b.toDateTime();
    if (dateA.isValid() && dateB.isValid())
        return dateA < dateB;
    return a.toString() < b.toString();
}

const std::vector<int> kNoRows;

} // namespace

DataGridModel::DataGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void DataGridModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    if (groupColumn_ >= static_cast<int>(columns_.size()))
        groupColumn_ = -1;
    rebuild();
    endResetModel();
}

void DataGridModel::setCaptions(const QStringList& captions) {
    const int count = static_cast<int>(std::min(static_cast<size_t>(captions.size()), columns_.size()));
    if (count == 0)
        return;
    for (int c = 0; c < count; ++c)
        columns_[static_cast<size_t>(c)].caption = captions[c];
    emit headerDataChanged(Qt::Horizontal, 0, count - 1);
    if (groupColumn_ >= 0 && groupColumn_ < count && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void DataGridModel::setResult(const db::ResultSet* result) {
    beginResetModel();
    ownResult_.reset();
    result_ = result;
    rebuild();
    endResetModel();
}

void DataGridModel::setResultCopy(db::ResultSet result) {
    beginResetModel();
    ownResult_ = std::move(result);
    result_ = &*ownResult_;
    rebuild();
    endResetModel();
}

void DataGridModel::reload() {
    beginResetModel();
    rebuild();
    endResetModel();
}

void DataGridModel::clear() {
    beginResetModel();
    ownResult_.reset();
    result_ = nullptr;
    rebuild();
    endResetModel();
}

bool DataGridModel::sortBy(const QString& field) {
    if (!sorter_)
        return false;
    sorter_(field);
    reload();
    return true;
}

void DataGridModel::setGroupColumn(int column) {
    beginResetModel();
    groupColumn_ = (column >= 0 && column < static_cast<int>(columns_.size())) ? column : -1;
    rebuild();
    endResetModel();
}

void DataGridModel::setGroupExpanded(int group, bool expanded) {
    if (group < 0 || group >= groupCount() || groups_[static_cast<size_t>(group)].expanded == expanded)
        return;
    beginResetModel();
    groups_[static_cast<size_t>(group)].expanded = expanded;
    buildRows();
    endResetModel();
}

bool DataGridModel::isGroupExpanded(int group) const {
    return group >= 0 && group < groupCount() && groups_[static_cast<size_t>(group)].expanded;
}

void DataGridModel::setAllGroupsExpanded(bool expanded) {
    beginResetModel();
    for (Group& g : groups_)
        g.expanded = expanded;
    buildRows();
    endResetModel();
}

const std::vector<int>& DataGridModel::groupRows(int group) const {
    return (group >= 0 && group < groupCount()) ? groups_[static_cast<size_t>(group)].rows : kNoRows;
}

QString DataGridModel::groupText(int group) const {
    if (groupColumn_ < 0 || group < 0 || group >= groupCount())
        return {};
    const auto& rows = groups_[static_cast<size_t>(group)].rows;
    const QString value = rows.empty() ? QString() : displayText(rows.front(), groupColumn_);
    return columns_[static_cast<size_t>(groupColumn_)].caption + QStringLiteral(": ") + value;
}

void DataGridModel::setSeparators(NumberSeparators separators) {
    beginResetModel();
    separators_ = separators;
    endResetModel();
}

int DataGridModel::fieldIndex(int column) const {
    return (column >= 0 && column < static_cast<int>(fields_.size())) ? fields_[static_cast<size_t>(column)]
                                                                      : -1;
}

QString DataGridModel::displayText(int row, int column) const {
    const int field = fieldIndex(column);
    if (!result_ || field < 0 || row < 0 || row >= result_->rowCount())
        return {};
    const db::Value& v = result_->at(row, field);
    if (v.isNull())
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    switch (c.kind) {
    case DisplayKind::Date: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? formatDate(dt) : v.toString();
    }
    case DisplayKind::Number:
        return formatFloat(v.toDouble(), c.format, separators_);
    case DisplayKind::Text:
        break;
    }
    return v.toString();
}

double DataGridModel::sumOf(int column, const std::vector<int>* rows) const {
    if (!result_)
        return 0.0;
    if (column >= 0 && column < static_cast<int>(columns_.size()) &&
        columns_[static_cast<size_t>(column)].counted)
        return static_cast<double>(rows ? rows->size() : static_cast<size_t>(result_->rowCount()));
    const int field = fieldIndex(column);
    if (field < 0)
        return 0.0;
    double total = 0.0;
    if (rows) {
        for (int r : *rows)
            total += result_->at(r, field).toDouble();
    } else {
        for (int r = 0; r < result_->rowCount(); ++r)
            total += result_->at(r, field).toDouble();
    }
    return total;
}

void DataGridModel::computeSums() {
    totals_.assign(columns_.size(), 0.0);
    for (Group& g : groups_)
        g.sums.assign(columns_.size(), 0.0);
    for (size_t c = 0; c < columns_.size(); ++c) {
        if (!columns_[c].hasSummary())
            continue;
        totals_[c] = sumOf(static_cast<int>(c), nullptr);
        for (Group& g : groups_)
            g.sums[c] = sumOf(static_cast<int>(c), &g.rows);
    }
}

double DataGridModel::sum(int column) const {
    if (column >= 0 && column < static_cast<int>(totals_.size()) &&
        columns_[static_cast<size_t>(column)].hasSummary())
        return totals_[static_cast<size_t>(column)];
    return sumOf(column, nullptr);
}

double DataGridModel::groupSum(int group, int column) const {
    if (group < 0 || group >= groupCount())
        return 0.0;
    const Group& g = groups_[static_cast<size_t>(group)];
    if (column >= 0 && column < static_cast<int>(g.sums.size()) &&
        columns_[static_cast<size_t>(column)].hasSummary())
        return g.sums[static_cast<size_t>(column)];
    return sumOf(column, &g.rows);
}

QString DataGridModel::summaryText(int column, double value) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (!c.hasSummary())
        return {};
    return formatFloat(value, c.summaryFormat.isEmpty() ? c.format : c.summaryFormat, separators_);
}

QString DataGridModel::sumText(int column) const {
    return summaryText(column, sum(column));
}

QString DataGridModel::groupSumText(int group, int column) const {
    if (group < 0 || group >= groupCount())
        return {};
    return summaryText(column, groupSum(group, column));
}

DataGridModel::RowKind DataGridModel::rowKind(int modelRow) const {
    return (modelRow >= 0 && modelRow < rowCount()) ? entries_[static_cast<size_t>(modelRow)].kind
                                                    : RowKind::Data;
}

int DataGridModel::dataRow(int modelRow) const {
    if (modelRow < 0 || modelRow >= rowCount())
        return -1;
    const Entry& e = entries_[static_cast<size_t>(modelRow)];
    return e.kind == RowKind::Data ? e.row : -1;
}

int DataGridModel::modelRowOfData(int row) const {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].kind == RowKind::Data && entries_[i].row == row)
            return static_cast<int>(i);
    return -1;
}

int DataGridModel::groupOfRow(int modelRow) const {
    return (modelRow >= 0 && modelRow < rowCount()) ? entries_[static_cast<size_t>(modelRow)].group : -1;
}

int DataGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const Entry& e = entries_[static_cast<size_t>(index.row())];
    const GridColumn& c = columns_[static_cast<size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        switch (e.kind) {
        case RowKind::Data:
            return displayText(e.row, index.column());
        case RowKind::GroupHeading:
            return groupText(e.group); // shown once: the heading spans the row
        case RowKind::GroupFooter:
            return groupSumText(e.group, index.column());
        }
        return {};
    case Qt::TextAlignmentRole:
        return e.kind == RowKind::GroupHeading ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                               : QVariant(c.alignment);
    case Qt::FontRole:
        if (e.kind != RowKind::Data) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case RowKindRole:
        return static_cast<int>(e.kind);
    case DataRowRole:
        return e.kind == RowKind::Data ? e.row : -1;
    case GroupRole:
        return e.group;
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[static_cast<size_t>(section)].caption;
    return {};
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DataGridModel::rebuild() {
    resolveFields();
    // Expansion survives a reload for groups whose value is still there.
    std::vector<Group> previous = std::move(groups_);
    groups_.clear();
    if (result_ && groupColumn_ >= 0) {
        const int field = fieldIndex(groupColumn_);
        std::vector<int> order(static_cast<size_t>(result_->rowCount()));
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        const auto key = [&](int r) -> db::Value { return field < 0 ? db::Value() : result_->at(r, field); };
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(key(a), key(b)); });
        for (int r : order) {
            if (groups_.empty() || keyLess(groups_.back().key, key(r)) ||
                keyLess(key(r), groups_.back().key)) {
                Group g;
                g.key = key(r);
                for (const Group& p : previous)
                    if (p.key == g.key)
                        g.expanded = p.expanded;
                groups_.push_back(std::move(g));
            }
            groups_.back().rows.push_back(r);
        }
    }
    computeSums();
    buildRows();
}

void DataGridModel::resolveFields() {
    fields_.clear();
    for (const GridColumn& c : columns_)
        fields_.push_back(result_ ? result_->columnIndex(c.field) : -1);
}

void DataGridModel::buildRows() {
    entries_.clear();
    if (!result_)
        return;
    if (groupColumn_ < 0) {
        for (int r = 0; r < result_->rowCount(); ++r)
            entries_.push_back({RowKind::Data, -1, r});
        return;
    }
    const bool anySum =
        std::any_of(columns_.begin(), columns_.end(), [](const GridColumn& c) { return c.hasSummary(); });
    for (size_t g = 0; g < groups_.size(); ++g) {
        const int group = static_cast<int>(g);
        entries_.push_back({RowKind::GroupHeading, group, -1});
        if (!groups_[g].expanded)
            continue;
        for (int r : groups_[g].rows)
            entries_.push_back({RowKind::Data, group, r});
        if (anySum)
            entries_.push_back({RowKind::GroupFooter, group, -1});
    }
}

} // namespace ui
