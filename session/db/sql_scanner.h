#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace db {

// Rewrites the code of an SQL text and nothing else. Quoted literals and quoted identifiers (a
// doubled quote stays inside; an unterminated one runs to the end), PostgreSQL's E'' texts (where a
// backslash also takes the next character as it is: E'it\'s'), dollar-quoted texts ($$...$$,
// $tag$...$tag$; "$1" and a "$" inside a name open none), "--" comments (to the end of the line) and
// "/* */" comments (not nested) are copied unchanged; each run of code between them is handed to
// `code`, which appends its rewriting to `out`. A run never starts inside a name: it begins at the
// start of the text or right after a quote, a comment's end or a line break.
QString rewriteSqlCode(QStringView sql, const std::function<void(QStringView run, QString& out)>& code);

} // namespace db
