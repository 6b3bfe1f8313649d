#include "db/resultset.h"

#include "db/error.h"

namespace db {

int ResultSet::columnIndex(QStringView name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (QStringView(columns_[i].name).compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

const Value& ResultSet::at(int r, QStringView name) const {
    const int c = columnIndex(name);
    if (c < 0)
        throw Error(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return at(r, c);
}

namespace {
constexpr size_t kSpareRows = 16;
}

void ResultSet::clear() {
    columns_.clear();
    for (auto& row : rows_) {
        if (spare_.size() >= kSpareRows)
            break;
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

} // namespace db
