/*
 * Checks the sorting of a query by a clicked column, first as text and then against a database.
 * sortedSql rewrites the ORDER BY part of a statement, using marker lines to find the place again
 * on the next click. reopenSorted does the same for an open query and runs it again, keeping its
 * bound values and the application's cursor. The database test runs once for SQLite and once for
 * PostgreSQL.
 */
#include "core/sqlsort.h"

#include "db/error.h"
#include "db/query.h"
#include "testsupport/scratch_database.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

// The markers as QString, so that the expected statements below are built from the constants in
// use and not from a copy of their text.
const QString kWhere = QString::fromLatin1(ui::kWhereMarker);
const QString kOrder = QString::fromLatin1(ui::kOrderByMarker);

struct SortCase {
    const char* name;
    QString sql;
    QStringList clicks;
    QString expected;
};

class SortedSqlTest : public ::testing::TestWithParam<SortCase> {};

// Each click works on the output of the one before, so a case with several clicks shows that the
// rewrite can read its own result without piling up markers.
TEST_P(SortedSqlTest, RewritesTheOrderClause) {
    QString sql = GetParam().sql;
    for (const QString& field : GetParam().clicks)
        sql = ui::sortedSql(sql, field);
    EXPECT_EQ(sql.toStdString(), GetParam().expected.toStdString());
}

// What follows the last order marker is replaced, and what stands before it, such as a WHERE
// between the markers, is kept. Without a usable marker both are appended. The field is always
// quoted with its case kept, and a quote inside is doubled: a"b becomes "a""b". Line ends come out
// as plain line feeds.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortedSqlTest,
    ::testing::Values(
        SortCase{"FirstClickAddsBothMarkers",
                 "SELECT A\nFROM T",
                 {"A"},
                 "SELECT A\nFROM T\n" + kWhere + "\n" + kOrder + "\nORDER BY \"A\"\n"},
        SortCase{"ThreeClicksLeaveOneMarkerPairForTheLastColumn",
                 "SELECT A, B, C\nFROM T",
                 {"A", "B", "C"},
                 "SELECT A, B, C\nFROM T\n" + kWhere + "\n" + kOrder + "\nORDER BY \"C\"\n"},
        SortCase{"ExistingOrderIsReplaced",
                 "SELECT A\nFROM T\n" + kWhere + "\nWHERE A > 1\n" + kOrder + "\nORDER BY A DESC\n",
                 {"b"},
                 "SELECT A\nFROM T\n" + kWhere + "\nWHERE A > 1\n" + kOrder + "\nORDER BY \"b\"\n"},
        SortCase{"MarkerOnTheFirstLineDoesNotCount",
                 kOrder + " SELECT A\nFROM T",
                 {"A"},
                 kOrder + " SELECT A\nFROM T\n" + kWhere + "\n" + kOrder + "\nORDER BY \"A\"\n"},
        SortCase{"LastMarkerCounts",
                 "SELECT A\n" + kOrder + "\nUNION\n" + kOrder + "\nORDER BY 1",
                 {"A"},
                 "SELECT A\n" + kOrder + "\nUNION\n" + kOrder + "\nORDER BY \"A\"\n"},
        SortCase{"QuotesAreDoubled",
                 "SELECT 1 \"a\"\"b\"",
                 {"a\"b"},
                 "SELECT 1 \"a\"\"b\"\n" + kWhere + "\n" + kOrder + "\nORDER BY \"a\"\"b\"\n"},
        SortCase{"CrLfInputIsRead",
                 "SELECT A\r\nFROM T\r\n",
                 {"A", "A"},
                 "SELECT A\nFROM T\n" + kWhere + "\n" + kOrder + "\nORDER BY \"A\"\n"}),
    [](const auto& p) { return std::string(p.param.name); });

class ReopenSortedTest : public ::testing::TestWithParam<db::Backend> {};

TEST_P(ReopenSortedTest, ReSortsTheLastSearchAndRestoresTheCursorEvenOnFailure) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    testsupport::ScratchDatabase database(GetParam());
    auto connection = database.open();
    // The rows go in unsorted. The range 2 to 3 used below leaves C and B, so sorting has to swap
    // them, while A and D show up if the range is lost.
    connection->executeScript(QStringLiteral("CREATE TABLE camara (codigo VARCHAR(10), qtd INTEGER);"
                                             "INSERT INTO camara VALUES ('C', 3);"
                                             "INSERT INTO camara VALUES ('A', 1);"
                                             "INSERT INTO camara VALUES ('D', 5);"
                                             "INSERT INTO camara VALUES ('B', 2);"));
    // Bound once, by the search; the re-sort binds nothing.
    db::Query query(*connection,
                    QStringLiteral("SELECT codigo, qtd FROM camara\nWHERE qtd BETWEEN :minimo AND :maximo"));
    query.bind(u"minimo", 2).bind(u"maximo", 3);
    query.open();
    // Takes the name as the database reports it. The sort quotes it, and a quoted name must match
    // in case on PostgreSQL, which stores unquoted names in lower case.
    const QString field = query.result().columns()[0].name;

    // The second pass sorts a statement that already carries the markers. The order stays
    // ascending: a repeated click does not turn it round.
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        ui::reopenSorted(query, field);
        ASSERT_EQ(query.rowCount(), 2);
        EXPECT_EQ(query.result().at(0, 0).toString(), QStringLiteral("B"));
        EXPECT_EQ(query.result().at(1, 0).toString(), QStringLiteral("C"));
        // No override cursor may be left behind, or the application would go on showing it.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // With the table gone the query must fail. The cursor has to be restored on the way out of the
    // exception as well.
    connection->executeScript(QStringLiteral("DROP TABLE camara;"));
    EXPECT_THROW(ui::reopenSorted(query, field), db::Error);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, ReopenSortedTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
