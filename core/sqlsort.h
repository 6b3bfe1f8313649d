#pragma once

#include <QString>

namespace db {
class Query;
}

namespace ui {

// Marker lines of SQL texts that a screen re-sorts.
inline constexpr const char* kWhereMarker = "/* Clausula WHERE */";
inline constexpr const char* kOrderByMarker = "/* Clausula ORDER BY */";

// SQL text sorted ascending by `fieldName`: the last line holding the ORDER BY marker (not the
// first line) and every line after it are dropped (when there is none, the WHERE marker line is
// appended), then the ORDER BY marker line and "ORDER BY "<field>"" are appended, the name in
// double quotes with inner double quotes doubled. Lines end with '\n'; a "\r\n" input is read too.
QString sortedSql(const QString& sql, const QString& fieldName);

// Gives `query` the text sorted by `fieldName` and opens it again under the wait cursor, which is
// restored also when opening fails (the error then goes to the caller). The values bound before
// stay with their parameters (the new text keeps the same names), so the rows are those of the
// last search, re-sorted.
void reopenSorted(db::Query& query, const QString& fieldName);

} // namespace ui
