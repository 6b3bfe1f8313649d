// The check list's queries compare ids and codes with integer columns. Bound with the wrong type (a
// float against a bigint column on PostgreSQL) the server casts the column, and the index on it can
// no longer narrow the search: the plan reads the whole table (or a whole index) and filters each
// row. Each case runs the plan of a check-list query on a fresh plant and looks for an index
// condition on the compared column.

#include "presenters/conferenciacarcacaqueries.h"

#include "db/query.h"
#include "testsupport/plant_fixture.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using db::Backend;
using db::Value;

namespace {

// Where the plan compares `column`: in index conditions (the index narrows the search) or in filters
// (every row read is tested).
struct ColumnUse {
    QStringList indexConditions;
    QStringList filters;
};

void collectPostgres(const QJsonObject& node, const QString& column, ColumnUse& use) {
    for (const char* key : {"Index Cond", "Recheck Cond"}) {
        const QString text = node.value(QLatin1String(key)).toString();
        if (text.contains(column) && QLatin1String(key) == QLatin1String("Index Cond"))
            use.indexConditions << text;
    }
    for (const char* key : {"Filter", "Join Filter"}) {
        const QString text = node.value(QLatin1String(key)).toString();
        if (text.contains(column))
            use.filters << text;
    }
    for (const QJsonValue child : node.value(QLatin1String("Plans")).toArray())
        collectPostgres(child.toObject(), column, use);
}

ColumnUse planUse(db::Connection& c, const char* sql, const std::vector<std::pair<QString, Value>>& binds,
                  const QString& alias, const QString& column) {
    ColumnUse use;
    const bool pg = c.backend() == Backend::PostgreSQL;
    db::Query q(c, QLatin1String(pg ? "EXPLAIN (FORMAT JSON) " : "EXPLAIN QUERY PLAN ") + QLatin1String(sql));
    for (const auto& [name, value] : binds)
        q.bind(name, value);
    q.open();
    if (pg) {
        const QJsonDocument plan = QJsonDocument::fromJson(q.result().at(0, 0).toString().toUtf8());
        collectPostgres(plan.array().at(0).toObject().value(QLatin1String("Plan")).toObject(), column, use);
        return use;
    }
    // SQLite: "SEARCH oc USING INDEX ix (id_linha_producao=?)" narrows the table by the column (an
    // integer primary key shows as "rowid=?"); "SCAN oc" reads every row.
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString detail = q.result().at(r, u"detail").toString();
        if (detail.startsWith(QLatin1String("SEARCH ") + alias + QLatin1Char(' ')) &&
            (detail.contains(QLatin1Char('(') + column + QLatin1Char('=')) ||
             detail.contains(QLatin1String("(rowid=?)"))))
            use.indexConditions << detail;
        else if (detail.startsWith(QLatin1String("SCAN ") + alias))
            use.filters << detail;
    }
    return use;
}

struct Case {
    const char* name;
    const char* sql;
    QString alias; // the compared column's table in the query
    QString column;
    std::function<std::vector<std::pair<QString, Value>>()> binds;
    bool indexUsable;  // whether the comparison can narrow the search through the column's index
    bool postgresOnly; // SQLite compares a float with an integer column through its index all the same
};

std::vector<std::pair<QString, Value>> dayOfLine(Value line) {
    const QDate today = QDate::currentDate();
    return {{QStringLiteral("inicio"), today.startOfDay()},
            {QStringLiteral("fim"), today.addDays(1).startOfDay()},
            {QStringLiteral("id_linha_producao"), std::move(line)}};
}

const Case kCases[] = {
    {"WeighingsOfALineByItsId", conferencia_carcaca::kQ_ConferenciaCarcaca, QStringLiteral("oc"),
     QStringLiteral("id_linha_producao"), [] { return dayOfLine(Value::fromNumber(1.0)); }, true, false},
    // The fault the cases above guard against: the same id sent as a float.
    {"LineIdSentAsAFloatCannotUseTheIndex", conferencia_carcaca::kQ_ConferenciaCarcaca, QStringLiteral("oc"),
     QStringLiteral("id_linha_producao"), [] { return dayOfLine(Value(1.0)); }, false, true},
    {"CompanyParametersByCode", conferencia_carcaca::kQ_Parametros, QStringLiteral("t"),
     QStringLiteral("codigo_empresa"),
     [] {
         return std::vector<std::pair<QString, Value>>{
             {QStringLiteral("codigo_empresa"), Value::fromNumber(1.0)}};
     },
     true, false},
    {"TerminalScaleByCompanyAndStation", conferencia_carcaca::kQ_Parametro_Balanca, QStringLiteral("p"),
     QStringLiteral("codigo_empresa"),
     [] {
         return std::vector<std::pair<QString, Value>>{
             {QStringLiteral("CODIGO_EMPRESA"), Value::fromNumber(1.0)},
             {QStringLiteral("ESTACAO"), QStringLiteral("DEMO")}};
     },
     true, false},
};

class IndiceConsultas : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        conn_ = plant_->open();
        // The stand-in plant is small enough for any plan to read whole tables. Without sequential
        // scans and nested loops each table is read on its own, so an index that can narrow the
        // search by the compared column shows as that table's index condition.
        if (GetParam() == Backend::PostgreSQL)
            conn_->executeScript(QStringLiteral("SET enable_seqscan = off; SET enable_nestloop = off"));
    }
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_P(IndiceConsultas, IdComparisonsNarrowTheSearchThroughAnIndex) {
    for (const Case& c : kCases) {
        if (c.postgresOnly && GetParam() != Backend::PostgreSQL)
            continue;
        const ColumnUse use = planUse(*conn_, c.sql, c.binds(), c.alias, c.column);
        if (c.indexUsable) {
            EXPECT_FALSE(use.indexConditions.isEmpty())
                << c.name << ": no index condition on " << c.column.toStdString()
                << "; filters: " << use.filters.join(u" | ").toStdString();
            EXPECT_TRUE(use.filters.isEmpty()) << c.name << ": " << use.filters.join(u" | ").toStdString();
        } else {
            EXPECT_TRUE(use.indexConditions.isEmpty())
                << c.name << ": " << use.indexConditions.join(u" | ").toStdString();
            EXPECT_FALSE(use.filters.isEmpty()) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, IndiceConsultas, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
