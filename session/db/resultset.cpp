/*
 * Holds a select's rows in memory and recycles their storage between runs. Rows enter either
 * through appendRow, or through beginRows, nextRow and endRows, which overwrite the previous run's
 * rows in place and count them in filled_. Both ways take emptied row vectors from spare_ before
 * allocating new ones.
 */
#include "db/resultset.h"

#include "db/error.h"

namespace db {

// When two columns share a name, the leftmost wins.
int ResultSet::columnIndex(QStringView name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QStringView(columns_[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const Value& ResultSet::at(int r, QStringView name) const {
    const int c = columnIndex(name);
    // The positional at() indexes unchecked, so -1 must not reach it.
    if (c < 0)
        throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return at(r, c);
}

namespace {
constexpr size_t kSpareRows = 16;
}

void ResultSet::setColumns(const std::vector<Column>& columns) {
    if (columns_.empty())
        columns_.swap(spareColumns_);
    columns_.resize(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        Column& mine = columns_[c];
        const Column& given = columns[c];
        // The same text (shared, as a statement gives its own names): nothing to copy.
        if (mine.name.constData() != given.name.constData() || mine.name.size() != given.name.size())
            mine.name = given.name;
        mine.type = given.type;
    }
}

void ResultSet::clear() {
    // On a second clear in a row columns_ is already empty, and the spare kept by the first must
    // survive.
    if (spareColumns_.empty())
        spareColumns_.swap(columns_);
    columns_.clear();
    for (auto& row : rows_) {
        if (spare_.size() >= kSpareRows)
            break;
        // Destroys the values but keeps the capacity, so a later resize yields nulls.
        row.clear();
        spare_.push_back(std::move(row));
    }
    rows_.clear();
}

std::vector<Value>& ResultSet::appendRow(int columns) {
    if (spare_.empty()) {
        rows_.emplace_back(static_cast<size_t>(columns));
    } else {
        rows_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        rows_.back().resize(static_cast<size_t>(columns));
    }
    return rows_.back();
}

void ResultSet::beginRows(const std::vector<Column>& columns) {
    // The old rows still count in rowCount() until endRows.
    filled_ = 0;
    if (columns_.size() == columns.size()) {
        size_t c = 0;
        while (c < columns.size() && columns_[c].name.isSharedWith(columns[c].name))
            ++c;
        if (c == columns.size())
            return; // the same names as last time; the types are settled after the rows
    }
    setColumns(columns);
}

std::vector<Value>& ResultSet::addRowToFill(int columns) {
    std::vector<Value>* row = nullptr;
    // nextRow already took rows of equal width, so this one needs resizing.
    if (filled_ < rows_.size()) {
        row = &rows_[filled_];
    } else if (spare_.empty()) {
        row = &rows_.emplace_back();
    } else {
        rows_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        row = &rows_.back();
    }
    ++filled_;
    const auto width = static_cast<size_t>(columns);
    if (row->size() != width)
        row->resize(width);
    return *row;
}

void ResultSet::dropRowsLeftOver() {
    // With 100 old rows, 30 new and spare_ empty, 70 go: 16 into spare_, 54 freed.
    while (rows_.size() > filled_) {
        if (spare_.size() < kSpareRows) {
            rows_.back().clear();
            spare_.push_back(std::move(rows_.back()));
        }
        rows_.pop_back();
    }
}

} // namespace db
