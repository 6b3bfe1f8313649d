/*
 * Checks how SQL text is rewritten for a backend before it runs; the tests hand over strings only
 * and open no connection. A dialect maps routine names and expands macros in braces, and
 * parseNamedParameters turns named parameters into that dialect's numbered markers, returning the
 * new text with the names to bind. Both rewriters have to tell code from literals, quoted
 * identifiers, comments and dollar-quoted text, so the two tables pair SQL before and after.
 */
#include "db/query.h"

#include <gtest/gtest.h>

namespace {

// Names are listed without the colon in order of first appearance, so the entry at index 0 belongs
// to marker 1. A repeated name adds no second entry.
struct ParseCase {
    const char* sql;
    const char* positional;
    QStringList names;
};

class NamedParameters : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NamedParameters, RewritesOnlyRealParameters) {
    const ParseCase& c = GetParam();
    const auto sqlite = db::makeDialect(db::Backend::SQLite); // markers "?N"
    const db::ParsedSql parsed = db::parseNamedParameters(QString::fromUtf8(c.sql), *sqlite);
    EXPECT_EQ(parsed.positional.toStdString(), c.positional);
    EXPECT_EQ(parsed.names, c.names);
}

// A colon starts a parameter only when a name follows it directly: ":= 1" is left alone, and "::"
// is a cast, so ":v::integer" becomes "?1::integer". Digits count as a name, which makes ":1" the
// parameter "1". A quote or dollar tag that is never closed runs to the end of the text, so
// nothing after it is rewritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, NamedParameters,
    ::testing::Values(
        ParseCase{
            "select * from t where a = :a and b = :b", "select * from t where a = ?1 and b = ?2", {"a", "b"}},
        // One name used several times takes one value, whatever its case.
        ParseCase{"case when :banda = 1 then x end, :BANDA banda, q.banda(+) = :Banda",
                  "case when ?1 = 1 then x end, ?1 banda, q.banda(+) = ?1",
                  {"banda"}},
        ParseCase{"select ':a' , \"col:b\" from t where c = :c",
                  "select ':a' , \"col:b\" from t where c = ?1",
                  {"c"}},
        ParseCase{"select 'it''s :x' from t where y = :y", "select 'it''s :x' from t where y = ?1", {"y"}},
        ParseCase{
            "select 1 -- :comment\n, :v /* :block */", "select 1 -- :comment\n, ?1 /* :block */", {"v"}},
        ParseCase{"select :v::integer, x::text", "select ?1::integer, x::text", {"v"}},
        ParseCase{
            "select zelta.mensagem_erro(:1) mensagem", "select zelta.mensagem_erro(?1) mensagem", {"1"}},
        ParseCase{"begin x := 1; end;", "begin x := 1; end;", {}},
        ParseCase{"select 'unterminated :p", "select 'unterminated :p", {}},
        // PostgreSQL's E'' and dollar-quoted texts hold no parameter.
        ParseCase{"select E'a\\' :x' , :y", "select E'a\\' :x' , ?1", {"y"}},
        ParseCase{"select $$ :x $$, $t$ ':y $t$ :z", "select $$ :x $$, $t$ ':y $t$ ?1", {"z"}},
        ParseCase{"select $body$ unterminated :x", "select $body$ unterminated :x", {}}));

// PostgreSQL keeps the first part as a schema, so only the second dot becomes two underscores.
// SQLite functions have no schema, so there both dots do. The result is in lower case on either
// backend.
TEST(Dialects, RoutineNamesFollowTheConvention) {
    const auto pg = db::makeDialect(db::Backend::PostgreSQL);
    const auto lite = db::makeDialect(db::Backend::SQLite);
    EXPECT_EQ(pg->routineName(u"ZELTA.PKG_ZELTA.GET_EMPRESA"), "zelta.pkg_zelta__get_empresa");
    EXPECT_EQ(pg->routineName(u"ZELTA.PERMISSAO_EMPRESA"), "zelta.permissao_empresa");
    EXPECT_EQ(lite->routineName(u"ZELTA.PKG_ZELTA.GET_EMPRESA"), "zelta__pkg_zelta__get_empresa");
    EXPECT_EQ(lite->routineName(u"zelta.permissao_empresa"), "zelta__permissao_empresa");
    // The argument text passes through as written, so its named parameter is still there for
    // parseNamedParameters to number.
    EXPECT_EQ(pg->procedureCall(u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":empresa"),
              "SELECT zelta.pkg_zelta__set_empresa(:empresa)");
    EXPECT_EQ(pg->expand(u"select {fn:ZELTA.PERMISSAO_EMPRESA}(1), {user}, '{user}'{dual}"),
              "select zelta.permissao_empresa(1), upper(session_user), '{user}'");
}

struct ExpandCase {
    const char* sql;
    const char* postgres;
};

class MacroExpansion : public ::testing::TestWithParam<ExpandCase> {};

// Layouts' SQL comes from the database: a macro is expanded only in code, and a "{" that opens no
// known macro stays as the text wrote it.
TEST_P(MacroExpansion, OnlyKnownMacrosInCode) {
    const auto pg = db::makeDialect(db::Backend::PostgreSQL);
    EXPECT_EQ(pg->expand(QString::fromUtf8(GetParam().sql)).toStdString(), GetParam().postgres);
}

// An unknown or malformed macro keeps its brace and scanning goes on behind it: in "{fn:a{user}"
// the inner macro still expands, giving "{fn:aupper(session_user)". A routine needs at least two
// parts joined by a dot, and blanks around it are trimmed, so "{fn: z.r }" becomes "z.r". A dollar
// inside an identifier, as in "a$b$", opens no quoted text.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacroExpansion,
    ::testing::Values(
        ExpandCase{"select {nonsense}, {user}", "select {nonsense}, upper(session_user)"},
        ExpandCase{"select '{' || {user", "select '{' || {user"},
        ExpandCase{"select { {user} }", "select { upper(session_user) }"},
        ExpandCase{"select {fn:}, {fn:a{user}", "select {fn:}, {fn:aupper(session_user)"},
        // Not a routine's name (found by fuzz_sql: the expansion threw).
        ExpandCase{"select {fn:ZELr}, {fn:a.b c}, {fn:a..b}, {fn: z.r }",
                   "select {fn:ZELr}, {fn:a.b c}, {fn:a..b}, z.r"},
        ExpandCase{"select E'it\\'s {user}', {user}", "select E'it\\'s {user}', upper(session_user)"},
        ExpandCase{"select e'\\\\' {user}", "select e'\\\\' upper(session_user)"},
        ExpandCase{"select $$ {user} ' $$, {user}", "select $$ {user} ' $$, upper(session_user)"},
        ExpandCase{"select $q$ {user} $$ $q$ {user}", "select $q$ {user} $$ $q$ upper(session_user)"},
        ExpandCase{"select a$b$ {user} $b$", "select a$b$ upper(session_user) $b$"},
        ExpandCase{"select $1, {user} $x", "select $1, upper(session_user) $x"},
        ExpandCase{"select 'E' || {dual}", "select 'E' || "},
        ExpandCase{"select name'{user}'", "select name'{user}'"}));

TEST(Dialects, MacrosInsideLiteralsAndCommentsStay) {
    const auto lite = db::makeDialect(db::Backend::SQLite);
    EXPECT_EQ(lite->expand(u"select 'it''s {user}' a, {user} b{dual}"),
              "select 'it''s {user}' a, zelta__user() b");
    // The doubled quote does not close the identifier, so the macro inside it stays. The line
    // break ends the "--" comment, so {sysdate} is code again.
    EXPECT_EQ(lite->expand(u"select \"a\"\"{dual}\" -- {user}\n, {sysdate} /* {x} */"),
              "select \"a\"\"{dual}\" -- {user}\n, zelta__sysdate() /* {x} */");
}

TEST(Dialects, ParametersTakeTheBackendsMarkers) {
    const auto pg = db::makeDialect(db::Backend::PostgreSQL);
    // The first :b takes $1, the quoted ':a' is skipped, :A takes $2 and the last :b reuses $1.
    // The list keeps the spelling of the first use, hence "A".
    const db::ParsedSql parsed = db::parseNamedParameters(u"select :b, ':a', :A, :b", *pg);
    EXPECT_EQ(parsed.positional, "select $1, ':a', $2, $1");
    EXPECT_EQ(parsed.names, (QStringList{"b", "A"}));
}

TEST(Dialects, RowLocksAndWriteTransactionsFollowTheBackend) {
    const auto pg = db::makeDialect(db::Backend::PostgreSQL);
    const auto lite = db::makeDialect(db::Backend::SQLite);
    EXPECT_EQ(pg->expand(u"select 1 from t where k = :k{forupdate}"),
              "select 1 from t where k = :k FOR UPDATE");
    EXPECT_EQ(lite->expand(u"select 1 from t where k = :k{forupdate}"), "select 1 from t where k = :k");
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, which stands in for the row locks it
    // lacks; PostgreSQL locks rows through {forupdate}, so its BEGIN is the same in both modes.
    EXPECT_EQ(lite->beginTransaction(db::TransactionMode::Write), "BEGIN IMMEDIATE");
    EXPECT_EQ(lite->beginTransaction(db::TransactionMode::Default), "BEGIN");
    EXPECT_EQ(pg->beginTransaction(db::TransactionMode::Write), "BEGIN");
}

} // namespace
