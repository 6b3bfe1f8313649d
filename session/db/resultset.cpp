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

void ResultSet::clear() {
    columns_.clear();
    rows_.clear();
}

} // namespace db
