/*
 * Lays a flat source out as grid rows: the data rows alone or, with a group column, a heading per
 * group followed by its rows and footer. rebuild() binds columns to source fields, sorts rows into
 * groups_, computes the sums and fills entries_, the visible rows that index(), data() and the
 * mappings read. Row numbers come in two kinds, source rows and model rows, and fields_ links grid
 * columns to source columns. Structural signals of the source lead to a full reset, with
 * resetting_ keeping resets from nesting.
 */
#include "core/groupingproxymodel.h"

#include "core/resultsetmodel.h"

#include "db/error.h"

#include <QFont>

#include <algorithm>

namespace ui {
namespace {

// Order of group keys: nulls first, then numbers, dates and texts by their own order.
bool keyLess(const db::Value& a, const db::Value& b) {
    // Two nulls are not less than each other in either order, so rebuild() puts them in one group.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (a.isNumber() && b.isNumber())
        return a.toDouble() < b.toDouble();
    const QDateTime dateA = a.toDateTime();
    const QDateTime dateB = b.toDateTime();
    if (dateA.isValid() && dateB.isValid())
        return dateA < dateB;
    // A pair that is neither two numbers nor two valid dates is compared as text.
    return a.toString() < b.toString();
}

} // namespace

GroupingProxyModel::GroupingProxyModel(QObject* parent) : QAbstractProxyModel(parent) {}

GroupingProxyModel::~GroupingProxyModel() {
    releaseSource();
}

// Disconnects before letting go, so no signal of the old source reaches this model any more.
// fields_, groups_ and entries_ are left as they were: a caller that goes on using the model must
// rebuild inside a reset, as setSourceModel does.
void GroupingProxyModel::releaseSource() {
    for (const QMetaObject::Connection& c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    resultSource_ = nullptr;
    QAbstractProxyModel::setSourceModel(nullptr);
}

void GroupingProxyModel::setSourceModel(QAbstractItemModel* source) {
    // Setting the same source again changes nothing; a null source goes through and empties the
    // model.
    if (source && source == sourceModel())
        return;
    beginResetModel();
    // Set before the source is swapped, so a begin signal arriving meanwhile does not open a
    // second reset.
    resetting_ = true;
    releaseSource();
    QAbstractProxyModel::setSourceModel(source);
    // Null for any other kind of model. When set, fields and values are read straight from the
    // result set instead of through header texts and variants.
    resultSource_ = qobject_cast<const ResultSetModel*>(source);
    if (source) {
        auto& c = sourceConnections_;
        const auto begin = [this] { beginSourceChange(); };
        const auto end = [this] { endSourceChange(); };
        // Row, column and layout changes alike become one full reset, because a single source row
        // can move groups, headings, footers and sums. Each "about to" signal opens the reset and
        // its partner closes it.
        c << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, begin);
        c << connect(source, &QAbstractItemModel::modelReset, this, end);
        c << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin);
        c << connect(source, &QAbstractItemModel::rowsInserted, this, end);
        c << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin);
        c << connect(source, &QAbstractItemModel::rowsRemoved, this, end);
        c << connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, begin);
        c << connect(source, &QAbstractItemModel::rowsMoved, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin);
        c << connect(source, &QAbstractItemModel::columnsInserted, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin);
        c << connect(source, &QAbstractItemModel::columnsRemoved, this, end);
        c << connect(source, &QAbstractItemModel::columnsAboutToBeMoved, this, begin);
        c << connect(source, &QAbstractItemModel::columnsMoved, this, end);
        c << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin);
        c << connect(source, &QAbstractItemModel::layoutChanged, this, end);
        c << connect(source, &QAbstractItemModel::dataChanged, this,
                     [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                         sourceDataChanged(topLeft, bottomRight);
                     });
        // For a source that is not a result-set model the horizontal header texts are the field
        // names, so a changed header can bind columns to other fields.
        c << connect(source, &QAbstractItemModel::headerDataChanged, this,
                     [this](Qt::Orientation orientation) {
                         if (orientation == Qt::Horizontal)
                             reload();
                     });
        c << connect(source, &QObject::destroyed, this, [this] { sourceGone(); });
    }
    rebuild();
    resetting_ = false;
    endResetModel();
}

void GroupingProxyModel::beginSourceChange() {
    if (resetting_)
        return;
    resetting_ = true;
    beginResetModel();
}

void GroupingProxyModel::endSourceChange() {
    // An end signal without an open reset is ignored; calling endResetModel() here would be
    // unbalanced.
    if (!resetting_)
        return;
    rebuild();
    resetting_ = false;
    endResetModel();
}

void GroupingProxyModel::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
    if (resetting_)
        return;
    // The changed range is in source columns, so the group column is translated to its source
    // field before the comparison.
    const int groupField = fieldIndex(groupColumn_);
    if (groupField >= 0 && topLeft.column() <= groupField && groupField <= bottomRight.column()) {
        reload(); // rows may change groups
        return;
    }
    computeSums();
    // All cells are announced, since one changed value can alter a group footer far from its own
    // row. Without rows or columns there would be no valid index to send.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void GroupingProxyModel::sourceGone() {
    // The source's own parts are gone already: nothing of it may be read.
    beginResetModel();
    for (const QMetaObject::Connection& c : sourceConnections_)
        disconnect(c);
    sourceConnections_.clear();
    resultSource_ = nullptr;
    // With each field at -1 and no entries left, later calls for texts and sums return before
    // reading a source value.
    fields_.assign(columns_.size(), -1);
    groups_.clear();
    entries_.clear();
    modelRowOfData_.clear();
    totals_.assign(columns_.size(), 0.0);
    endResetModel();
}

void GroupingProxyModel::setColumns(std::vector<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // The group column is kept by position, not by field: after new columns are set, the same
    // number may mean another field. Only a number past the end turns grouping off.
    if (groupColumn_ >= static_cast<int>(columns_.size()))
        groupColumn_ = -1;
    rebuild();
    endResetModel();
}

// Changes texts without a reset, so views keep their selection and scroll position. Extra captions
// are ignored, and columns beyond the list keep theirs.
void GroupingProxyModel::setCaptions(const QStringList& captions) {
    const int count = static_cast<int>(std::min(static_cast<size_t>(captions.size()), columns_.size()));
    if (count == 0)
        return;
    for (int c = 0; c < count; ++c)
        columns_[static_cast<size_t>(c)].caption = captions[c];
    emit headerDataChanged(Qt::Horizontal, 0, count - 1);
    // Group headings contain the group column's caption, so the rows need redrawing as well as the
    // header.
    if (groupColumn_ >= 0 && groupColumn_ < count && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}

void GroupingProxyModel::reload() {
    beginResetModel();
    rebuild();
    endResetModel();
}

bool GroupingProxyModel::sortBy(const QString& field) {
    if (!sorter_)
        return false;
    // The sorter orders the source by field name, and the reload then reads the new order. Under
    // grouping, groups still follow their keys, while rows inside a group keep the sorter's order.
    sorter_(field);
    reload();
    return true;
}

void GroupingProxyModel::setGroupColumn(int column) {
    beginResetModel();
    // Any number outside the columns, not just -1, turns grouping off.
    groupColumn_ = (column >= 0 && column < static_cast<int>(columns_.size())) ? column : -1;
    rebuild();
    endResetModel();
}

void GroupingProxyModel::setGroupExpanded(int group, bool expanded) {
    // A group already in the wanted state causes no reset, which would cost views their selection.
    if (group < 0 || group >= groupCount() || groups_[static_cast<size_t>(group)].expanded == expanded)
        return;
    beginResetModel();
    groups_[static_cast<size_t>(group)].expanded = expanded;
    // Expansion changes only which rows are visible; the groups, their order and their sums stay
    // valid.
    buildRows();
    endResetModel();
}

bool GroupingProxyModel::isGroupExpanded(int group) const {
    return group >= 0 && group < groupCount() && groups_[static_cast<size_t>(group)].expanded;
}

void GroupingProxyModel::setAllGroupsExpanded(bool expanded) {
    beginResetModel();
    for (Group& g : groups_)
        g.expanded = expanded;
    buildRows();
    endResetModel();
}

QString GroupingProxyModel::groupText(int group) const {
    if (groupColumn_ < 0 || group < 0 || group >= groupCount())
        return {};
    const auto& rows = groups_[static_cast<size_t>(group)].rows;
    // The heading shows the group's value as its first row would display it, with the column's
    // format or translation. A null value leaves just the caption and ": ".
    const QString value = rows.empty() ? QString() : displayText(rows.front(), groupColumn_);
    return columns_[static_cast<size_t>(groupColumn_)].caption + QStringLiteral(": ") + value;
}

void GroupingProxyModel::setSeparators(NumberSeparators separators) {
    // The reset makes views fetch all texts again; nothing is rebuilt, because sums are stored as
    // numbers and formatted on request.
    beginResetModel();
    separators_ = separators;
    endResetModel();
}

// Source column behind a grid column, or -1 when the column is out of range or its field was not
// found. Callers treat -1 as a blank cell or a zero sum.
int GroupingProxyModel::fieldIndex(int column) const {
    return (column >= 0 && column < static_cast<int>(fields_.size())) ? fields_[static_cast<size_t>(column)]
                                                                      : -1;
}

QString GroupingProxyModel::sourceFieldName(int column) const {
    const int field = fieldIndex(column);
    return field < 0 ? QString()
                     : sourceModel()->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString();
}

int GroupingProxyModel::sourceRows() const {
    const QAbstractItemModel* source = sourceModel();
    return source ? source->rowCount() : 0;
}

// Looks a field up by name, in the result itself or among the source's header texts without regard
// to case; the first match wins. -1 means no such field, or no result or source at present.
int GroupingProxyModel::sourceColumnOf(QStringView field) const {
    if (resultSource_)
        return resultSource_->result() ? resultSource_->result()->columnIndex(field) : -1;
    const QAbstractItemModel* source = sourceModel();
    if (!source)
        return -1;
    const int count = source->columnCount();
    for (int c = 0; c < count; ++c)
        if (source->headerData(c, Qt::Horizontal, Qt::DisplayRole)
                .toString()
                .compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

db::Value GroupingProxyModel::sourceValue(int row, int sourceColumn) const {
    if (resultSource_)
        return resultSource_->value(row, sourceColumn);
    const QAbstractItemModel* source = sourceModel();
    // The edit role is asked for so that keys and sums work on raw values rather than on formatted
    // text.
    return source ? db::Value::fromVariant(source->index(row, sourceColumn).data(Qt::EditRole)) : db::Value();
}

db::Value GroupingProxyModel::value(int row, QStringView field) const {
    const int column = sourceColumnOf(field);
    // The field is checked before the row, so a wrong field name throws even for a row that does
    // not exist; a wrong row with a good field gives an empty value.
    if (column < 0)
        throw db::Error(QStringLiteral("Campo '%1' não encontrado.").arg(field));
    if (row < 0 || row >= sourceRows())
        return {};
    return sourceValue(row, column);
}

QString GroupingProxyModel::displayText(int row, int column) const {
    const int field = fieldIndex(column);
    if (field < 0 || row < 0 || row >= sourceRows())
        return {};
    const db::Value v = sourceValue(row, field);
    // A null stays blank in columns of any kind, so a missing number is not shown as 0.
    if (v.isNull())
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    switch (c.kind) {
    case DisplayKind::Date: {
        const QDateTime dt = v.toDateTime();
        // A value that does not read as a date is shown as its own text instead of disappearing.
        return dt.isValid() ? formatDate(dt) : v.toString();
    }
    case DisplayKind::Number:
        return formatFloat(v.toDouble(), c.format, separators_);
    case DisplayKind::Text:
        break;
    }
    // The column's translation hook applies to text columns only; dates and numbers have returned
    // by now.
    return c.displayText ? c.displayText(v.toString()) : v.toString();
}

// Sums a column over the given source rows, or over the whole source when `rows` is null. Expanded
// or collapsed makes no difference, since source rows are read and not entries_.
double GroupingProxyModel::sumOf(int column, const std::vector<int>* rows) const {
    const int count = sourceRows();
    // Counting comes before the field lookup, so a counted column needs no bound field, and it
    // wins when the column is also marked as summed.
    if (column >= 0 && column < static_cast<int>(columns_.size()) &&
        columns_[static_cast<size_t>(column)].counted)
        return static_cast<double>(rows ? rows->size() : static_cast<size_t>(count));
    const int field = fieldIndex(column);
    if (field < 0)
        return 0.0;
    double total = 0.0;
    if (rows) {
        for (int r : *rows)
            total += sourceValue(r, field).toDouble();
    } else {
        for (int r = 0; r < count; ++r)
            total += sourceValue(r, field).toDouble();
    }
    return total;
}

void GroupingProxyModel::computeSums() {
    // One slot per column keeps the indexes equal to column numbers; columns without a summary
    // stay at 0 and are skipped to spare a pass over the source.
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

// Takes the stored total for summary columns. For another column the total is worked out on each
// call, since its slot in totals_ holds only the filler 0.
double GroupingProxyModel::sum(int column) const {
    if (column >= 0 && column < static_cast<int>(totals_.size()) &&
        columns_[static_cast<size_t>(column)].hasSummary())
        return totals_[static_cast<size_t>(column)];
    return sumOf(column, nullptr);
}

double GroupingProxyModel::groupSum(int group, int column) const {
    if (group < 0 || group >= groupCount())
        return 0.0;
    const Group& g = groups_[static_cast<size_t>(group)];
    // The same split as in sum(): stored for summary columns, added up from the group's rows
    // otherwise.
    if (column >= 0 && column < static_cast<int>(g.sums.size()) &&
        columns_[static_cast<size_t>(column)].hasSummary())
        return g.sums[static_cast<size_t>(column)];
    return sumOf(column, &g.rows);
}

QString GroupingProxyModel::summaryText(int column, double value) const {
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return {};
    const GridColumn& c = columns_[static_cast<size_t>(column)];
    if (!c.hasSummary())
        return {};
    // A count uses the same pictures as a sum: 12 rows under a column format "#,#0.0" show 12.0
    // unless summaryFormat says otherwise, and 12 when both are empty.
    return formatFloat(value, c.summaryFormat.isEmpty() ? c.format : c.summaryFormat, separators_);
}

QString GroupingProxyModel::sumText(int column) const {
    return summaryText(column, sum(column));
}

QString GroupingProxyModel::groupSumText(int group, int column) const {
    if (group < 0 || group >= groupCount())
        return {};
    return summaryText(column, groupSum(group, column));
}

GroupingProxyModel::RowKind GroupingProxyModel::rowKind(int modelRow) const {
    // A row out of range is reported as Data, so that answer alone does not prove the row exists;
    // dataRow() gives -1 for it.
    return (modelRow >= 0 && modelRow < rowCount()) ? entries_[static_cast<size_t>(modelRow)].kind
                                                    : RowKind::Data;
}

int GroupingProxyModel::dataRow(int modelRow) const {
    if (modelRow < 0 || modelRow >= rowCount())
        return -1;
    const Entry& e = entries_[static_cast<size_t>(modelRow)];
    return e.kind == RowKind::Data ? e.row : -1;
}

// Visible position of a source row; -1 when it is out of range or inside a collapsed group.
int GroupingProxyModel::modelRowOfData(int row) const {
    return (row >= 0 && row < static_cast<int>(modelRowOfData_.size()))
               ? modelRowOfData_[static_cast<size_t>(row)]
               : -1;
}

int GroupingProxyModel::groupOfRow(int modelRow) const {
    // -1 for a row out of range and for data rows shown without grouping.
    return (modelRow >= 0 && modelRow < rowCount()) ? entries_[static_cast<size_t>(modelRow)].group : -1;
}

QModelIndex GroupingProxyModel::index(int row, int column, const QModelIndex& parent) const {
    // The model is a flat table, so a valid parent has no children.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex GroupingProxyModel::parent(const QModelIndex&) const {
    return {};
}

QModelIndex GroupingProxyModel::sibling(int row, int column, const QModelIndex& idx) const {
    return idx.isValid() ? index(row, column) : QModelIndex();
}

bool GroupingProxyModel::hasChildren(const QModelIndex& parent) const {
    // Answered from the visible rows; the base class would ask the source, which knows nothing of
    // headings and footers.
    return !parent.isValid() && rowCount() > 0;
}

int GroupingProxyModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

int GroupingProxyModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QModelIndex GroupingProxyModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this || !sourceModel())
        return {};
    const int row = dataRow(proxyIndex.row());
    const int field = fieldIndex(proxyIndex.column());
    // Headings, footers and columns without a field have no source cell and map to an invalid
    // index.
    return (row < 0 || field < 0) ? QModelIndex() : sourceModel()->index(row, field);
}

QModelIndex GroupingProxyModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel())
        return {};
    const int row = modelRowOfData(sourceIndex.row());
    if (row < 0)
        return {};
    // When several grid columns show the same field, the first one is returned, so mapping to the
    // source and back can land in another column.
    for (size_t c = 0; c < fields_.size(); ++c)
        if (fields_[c] == sourceIndex.column())
            return index(row, static_cast<int>(c));
    return {};
}

QVariant GroupingProxyModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // The entry decides how the row is read: its source row for data, its group number for
    // headings and footers.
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
        // The heading runs across the whole row, so it ignores the alignment of the column asked
        // about.
        return e.kind == RowKind::GroupHeading ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                               : QVariant(c.alignment);
    case Qt::FontRole:
        if (e.kind != RowKind::Data) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    // The three own roles answer alike in each column of a row, so a view or delegate can ask
    // through whichever index it holds.
    case RowKindRole:
        return static_cast<int>(e.kind);
    case DataRowRole:
        return e.kind == RowKind::Data ? e.row : -1;
    case GroupRole:
        return e.group;
    default:
        // Other roles are not passed on to the source: its colours, tooltips or edit values do not
        // show through this model.
        return {};
    }
}

QVariant GroupingProxyModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Goes past the proxy base class on purpose of row numbering: QAbstractItemModel numbers the
    // sections itself, while the proxy base would ask the source.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractItemModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return columns_[static_cast<size_t>(section)].caption;
    return {};
}

Qt::ItemFlags GroupingProxyModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Headings and footers can be selected too, so code acting on a selected row must check
    // dataRow() for -1.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Must run inside a model reset, since it replaces the visible rows without announcing them. The
// order matters: the group key needs the resolved fields, and the sums and rows need the finished
// groups.
void GroupingProxyModel::rebuild() {
    resolveFields();
    // Expansion survives a reload for groups whose value is still there.
    std::vector<Group> previous = std::move(groups_);
    groups_.clear();
    if (groupColumn_ >= 0) {
        const int field = fieldIndex(groupColumn_);
        std::vector<int> order(static_cast<size_t>(sourceRows()));
        // Keys are read once per row beforehand, because sorting compares each of them several
        // times. If the group field is not found they stay empty and all rows fall into one group.
        std::vector<db::Value> keys(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = static_cast<int>(i);
            if (field >= 0)
                keys[i] = sourceValue(static_cast<int>(i), field);
        }
        const auto key = [&](int r) -> const db::Value& { return keys[static_cast<size_t>(r)]; };
        // The stable sort keeps source order within a group: rows with keys B, A, B are ordered 1,
        // 0, 2, giving group A with row 1 and group B with rows 0 and 2.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyLess(key(a), key(b)); });
        for (int r : order) {
            // A new group starts when the key differs from the last group's in either direction
            // under keyLess, the same order the sort used, so equal keys are neighbours.
            if (groups_.empty() || keyLess(groups_.back().key, key(r)) ||
                keyLess(key(r), groups_.back().key)) {
                Group g;
                g.key = key(r);
                // Old groups are matched by value, not by position, so expansion follows a group
                // that moved. A value not seen before keeps the default of Group.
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

void GroupingProxyModel::resolveFields() {
    fields_.clear();
    for (const GridColumn& c : columns_)
        fields_.push_back(sourceColumnOf(c.field));
}

void GroupingProxyModel::buildRows() {
    entries_.clear();
    const int count = sourceRows();
    // Rows start as hidden (-1), and only those added below get a position. With group A (row 1)
    // collapsed and B (rows 0 and 2) open, entries_ is heading A, heading B, row 0, row 2, and
    // modelRowOfData_ is 2, -1, 3.
    modelRowOfData_.assign(static_cast<size_t>(count), -1);
    const auto addData = [&](int group, int r) {
        // Taken before the entry is appended, when the size of entries_ is still the index the row
        // will get.
        modelRowOfData_[static_cast<size_t>(r)] = static_cast<int>(entries_.size());
        entries_.push_back({RowKind::Data, group, r});
    };
    if (groupColumn_ < 0) {
        for (int r = 0; r < count; ++r)
            addData(-1, r);
        return;
    }
    // Footers exist to show sums or counts; without a summary column they would be empty rows.
    const bool anySum =
        std::any_of(columns_.begin(), columns_.end(), [](const GridColumn& c) { return c.hasSummary(); });
    for (size_t g = 0; g < groups_.size(); ++g) {
        const int group = static_cast<int>(g);
        entries_.push_back({RowKind::GroupHeading, group, -1});
        // A collapsed group keeps only its heading; its footer is hidden along with its rows.
        if (!groups_[g].expanded)
            continue;
        for (int r : groups_[g].rows)
            addData(group, r);
        if (anySum)
            entries_.push_back({RowKind::GroupFooter, group, -1});
    }
}

} // namespace ui
