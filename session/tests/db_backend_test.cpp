#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "testsupport/scratch_database.h"
#include "testsupport/time_zone.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <vector>

using db::Backend;
using db::Query;
using db::Type;
using db::Value;

namespace {

class DatabaseLayer : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        database_ = std::make_unique<testsupport::ScratchDatabase>(GetParam());
        conn_ = database_->open();
        const bool pg = GetParam() == Backend::PostgreSQL;
        conn_->executeScript(
            QStringLiteral("CREATE TABLE pesagem (id %1 PRIMARY KEY, peso %2, nome VARCHAR(40), "
                           "quando %3)")
                .arg(pg ? "bigint" : "INTEGER", pg ? "numeric(12,3)" : "NUMERIC",
                     pg ? "timestamp" : "TIMESTAMP"));
    }
    qint64 count() {
        Query q(*conn_, QStringLiteral("select count(*) n from pesagem"));
        q.open();
        return q.first(u"N").toInt();
    }
    std::unique_ptr<testsupport::ScratchDatabase> database_;
    std::unique_ptr<db::Connection> conn_;
};

TEST_P(DatabaseLayer, TypedValuesRoundTrip) {
    const QDateTime when(QDate(2026, 12, 15), QTime(23, 59, 30));
    Query insert(
        *conn_,
        QStringLiteral("insert into pesagem (id, peso, nome, quando) values (:id, :peso, :nome, :quando)"));
    insert.bind(u"id", Value(qint64{1}))
        .bind(u"peso", 251.375)
        .bind(u"nome", QStringLiteral("Câmara 1"))
        .bind(u":quando", when);
    EXPECT_EQ(insert.exec(), 1);
    insert.bind(u"id", 2).bind(u"peso", Value()).bind(u"nome", Value()).bind(u"quando", Value());
    insert.exec();

    Query q(*conn_, QStringLiteral("select id, peso, nome, quando from pesagem order by id"));
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.result().columns()[0].name.toLower(), "id");
    EXPECT_EQ(q.result().at(0, u"ID").type(), Type::Integer);
    EXPECT_DOUBLE_EQ(q.result().at(0, u"peso").toDouble(), 251.375);
    EXPECT_EQ(q.result().at(0, u"peso").type(), Type::Float);
    EXPECT_EQ(q.result().at(0, u"nome").toString(), QStringLiteral("Câmara 1"));
    EXPECT_EQ(q.result().at(0, u"quando").type(), Type::DateTime);
    EXPECT_EQ(q.result().at(0, u"quando").toDateTime(), when);
    for (const char* column : {"peso", "nome", "quando"})
        EXPECT_TRUE(q.result().at(1, QString::fromLatin1(column)).isNull()) << column;
    EXPECT_THROW((void)q.result().at(0, u"missing"), db::Error);

    // A date-like text in a text column stays text.
    Query text(*conn_, QStringLiteral("select nome from pesagem where id = 3"));
    insert.bind(u"id", 3).bind(u"nome", QStringLiteral("2026-01-01")).exec();
    text.open();
    EXPECT_EQ(text.first(u"nome").type(), Type::Text);
    EXPECT_EQ(text.first(u"nome").toString(), "2026-01-01");
}

// The server prints a timestamptz with the session's offset ("2026-12-15 10:00:00-03"); the value
// read is the wall-clock time of the session, whatever the offset's sign.
TEST(PostgresValues, TimestampWithTimeZoneReadsAsLocalWallClock) {
    PESAGEM_REQUIRE_BACKEND(Backend::PostgreSQL);
    testsupport::ScratchDatabase database(Backend::PostgreSQL);
    auto conn = database.open();
    struct Case {
        const char* zone;
        const char* text;
        QDateTime expected;
    };
    const QDate day(2026, 12, 15);
    for (const Case& c : {Case{"-03:00", "2026-12-15 10:00:00", QDateTime(day, QTime(10, 0))},
                          Case{"-09:30", "2026-12-15 23:59:59.250", QDateTime(day, QTime(23, 59, 59, 250))},
                          Case{"+05:30", "2026-12-15 00:00:01", QDateTime(day, QTime(0, 0, 1))},
                          Case{"+00:00", "2026-12-15 10:00:00", QDateTime(day, QTime(10, 0))}}) {
        // The zones are constants of this table.
        conn->executeScript(
            QStringLiteral("SET TIME ZONE INTERVAL '%1' HOUR TO MINUTE").arg(QLatin1String(c.zone)));
        Query q(*conn, QStringLiteral("select cast(cast(:t as text) as timestamptz) quando"));
        q.bind(u"t", QString::fromLatin1(c.text)).open();
        EXPECT_EQ(q.first(u"quando").type(), Type::DateTime) << c.zone;
        EXPECT_EQ(q.first(u"quando").toDateTime(), c.expected) << c.zone;
    }
}

TEST_P(DatabaseLayer, NameUsedSeveralTimesTakesOneValueAndLiteralsAreNotParameters) {
    Query q(*conn_, QStringLiteral("select :v + 1 as a, :V * 2 as b, ':v' as c /* :v */ {dual}"));
    ASSERT_EQ(q.parameterNames().size(), 1);
    q.bind(u"v", 20);
    q.open();
    EXPECT_EQ(q.first(u"a").toInt(), 21);
    EXPECT_EQ(q.first(u"b").toInt(), 40);
    EXPECT_EQ(q.first(u"c").toString(), ":v");
    EXPECT_THROW(q.bind(u"other", 1), db::Error);

    // A new text (a re-sorted one) keeps the values of the parameters it still has.
    q.setSql(QStringLiteral("select :v + 2 as a {dual}"));
    q.open();
    EXPECT_EQ(q.first(u"a").toInt(), 22);
}

TEST_P(DatabaseLayer, HalfOpenDayRangeKeepsLastMinuteOfTheDay) {
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, quando) values (:id, :quando)"));
    const QDate day(2026, 12, 15);
    insert.bind(u"id", 1).bind(u"quando", QDateTime(day, QTime(23, 59))).exec();
    insert.bind(u"id", 2).bind(u"quando", QDateTime(day.addDays(1), QTime(0, 0))).exec();
    insert.bind(u"id", 3).bind(u"quando", QDateTime(day, QTime(0, 0))).exec();
    Query q(*conn_,
            QStringLiteral("select id from pesagem where quando >= :inicio and quando < :fim order by id"));
    q.bind(u"inicio", day.startOfDay()).bind(u"fim", day.addDays(1).startOfDay());
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.result().at(0, 0).toInt(), 1);
    EXPECT_EQ(q.result().at(1, 0).toInt(), 3);
}

// The grids write a day's bounds and their row count into the text: the literals must select exactly
// what the same values bound as parameters select, milliseconds included.
TEST_P(DatabaseLayer, DateTimeLiteralsAndRowCountsSelectWhatBoundValuesSelect) {
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, quando) values (:id, :quando)"));
    const QDate day(2026, 12, 15);
    const QDateTime momentos[] = {
        QDateTime(day, QTime(0, 0)),
        QDateTime(day, QTime(0, 0, 0, 1)),
        QDateTime(day, QTime(12, 30, 15)),
        QDateTime(day, QTime(23, 59, 59, 999)),
        QDateTime(day.addDays(1), QTime(0, 0)),
        QDateTime(day.addDays(-1), QTime(23, 59, 59)),
    };
    qint64 id = 0;
    for (const QDateTime& m : momentos)
        insert.bind(u"id", ++id).bind(u"quando", m).exec();

    const db::Dialect& dialect = conn_->dialect();
    const auto ids = [](Query& q) {
        q.open();
        std::vector<qint64> v;
        for (int r = 0; r < q.rowCount(); ++r)
            v.push_back(q.result().at(r, 0).toInt());
        return v;
    };
    const std::pair<QDateTime, QDateTime> faixas[] = {
        {day.startOfDay(), day.addDays(1).startOfDay()},
        {QDateTime(day, QTime(0, 0, 0, 1)), QDateTime(day, QTime(23, 59, 59, 999))},
        {QDateTime(day, QTime(12, 30, 15)), QDateTime(day, QTime(12, 30, 16))},
    };
    for (const auto& [inicio, fim] : faixas) {
        SCOPED_TRACE(qPrintable(inicio.toString(Qt::ISODateWithMs)));
        Query bound(*conn_, QStringLiteral("select id from pesagem where quando >= :inicio and quando < :fim "
                                           "order by id"));
        bound.bind(u"inicio", inicio).bind(u"fim", fim);
        Query literal(*conn_, QStringLiteral("select id from pesagem where quando >= %1 and quando < %2 "
                                             "order by id")
                                  .arg(dialect.dateTimeLiteral(inicio), dialect.dateTimeLiteral(fim)));
        const std::vector<qint64> esperado = ids(bound);
        EXPECT_FALSE(esperado.empty());
        EXPECT_EQ(ids(literal), esperado);
    }
    Query igual(*conn_, QStringLiteral("select id from pesagem where quando = %1")
                            .arg(dialect.dateTimeLiteral(QDateTime(day, QTime(23, 59, 59, 999)))));
    EXPECT_EQ(ids(igual), std::vector<qint64>{4});

    for (const qint64 n : {qint64{0}, qint64{2}, std::numeric_limits<qint64>::max()}) {
        Query limitado(*conn_, dialect.limitRows(u"select id from pesagem order by id", n));
        EXPECT_EQ(static_cast<qint64>(ids(limitado).size()), std::min<qint64>(n, 6));
    }
}

// Date-times are wall-clock values: bound and read without any zone conversion, so a midnight that
// the process's zone skips (and every other time of that day) goes in and comes back as written,
// valid, shown as stored; the server's clock reads likewise. UTC is the control.
TEST_P(DatabaseLayer, DateTimesAreWallClockValuesInEveryZone) {
    for (const testsupport::GapZone& zona : testsupport::gapZones()) {
        SCOPED_TRACE(zona.label);
        const testsupport::ScopedTimeZone fuso(zona.zone);
        conn_->executeScript(QStringLiteral("delete from pesagem"));
        const QDate dia = zona.gapDay;
        const QDateTime momentos[] = {
            db::wallClock(dia),
            db::wallClock(dia, QTime(0, 30)),
            db::wallClock(dia, QTime(23, 59, 59, 999)),
            // A local date-time in the gap (Qt holds it as invalid): bound by the date and time it reads.
            QDateTime(dia, QTime(0, 15)),
        };
        const QString textos[] = {QStringLiteral("00:00:00"), QStringLiteral("00:30:00"),
                                  QStringLiteral("23:59:59.999"), QStringLiteral("00:15:00")};
        Query insert(*conn_, QStringLiteral("insert into pesagem (id, quando) values (:id, :quando)"));
        for (qint64 i = 0; i < 4; ++i)
            insert.bind(u"id", i + 1).bind(u"quando", momentos[i]).exec();
        Query lidos(*conn_, QStringLiteral("select id, quando from pesagem order by id"));
        lidos.open();
        ASSERT_EQ(lidos.rowCount(), 4);
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(r);
            const QDateTime lido = lidos.result().at(r, 1).toDateTime();
            ASSERT_TRUE(lido.isValid());
            EXPECT_EQ(lido.date(), dia);
            EXPECT_EQ(lido.time().toString(lido.time().msec() ? "hh:mm:ss.zzz" : "hh:mm:ss"), textos[r]);
            EXPECT_EQ(lido, db::wallClock(momentos[r]));
            // Bound again as read, it finds its own row.
            Query igual(*conn_, QStringLiteral("select id from pesagem where quando = :quando"));
            igual.bind(u"quando", lidos.result().at(r, 1));
            igual.open();
            ASSERT_EQ(igual.rowCount(), 1);
            EXPECT_EQ(igual.first(u"id").toInt(), r + 1);
        }
        EXPECT_EQ(lidos.result().at(0, 1).toString(), dia.toString("dd/MM/yyyy"));
        // The day's range made by the program holds all four.
        Query faixa(*conn_, QStringLiteral("select count(*) from pesagem where quando >= %1 and quando < %2")
                                .arg(conn_->dialect().dayStartLiteral(dia),
                                     conn_->dialect().dayStartLiteral(dia.addDays(1))));
        faixa.open();
        EXPECT_EQ(faixa.result().at(0, 0).toInt(), 4);
    }
}

// The day-start literal bounds a day whatever form its values are stored in: a date alone, minutes,
// fractions of any length, 'T' (SQLite keeps the text as written; PostgreSQL reads it as a timestamp).
TEST_P(DatabaseLayer, DayRangeHoldsEveryStoredFormOfItsDay) {
    const QDate dia(2026, 9, 6);
    const char* const formas[] = {"2026-09-06",
                                  "2026-09-06 00:00",
                                  "2026-09-06 00:00:00",
                                  "2026-09-06 00:00:00.5",
                                  "2026-09-06 00:00:00.123456",
                                  "2026-09-06T08:00:00",
                                  "2026-09-06 23:59:59.999999"};
    const char* const fora[] = {"2026-09-05 23:59:59.999999", "2026-09-05", "2026-09-07",
                                "2026-09-07 00:00:00", "2026-09-07T00:00:00.000001"};
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, quando) values (:id, :quando)"));
    qint64 id = 0;
    for (const char* f : formas)
        insert.bind(u"id", ++id).bind(u"quando", QString::fromLatin1(f)).exec();
    for (const char* f : fora)
        insert.bind(u"id", 100 + ++id).bind(u"quando", QString::fromLatin1(f)).exec();
    Query faixa(*conn_, QStringLiteral("select id, quando from pesagem where quando >= %1 and quando < %2 "
                                       "order by id")
                            .arg(conn_->dialect().dayStartLiteral(dia),
                                 conn_->dialect().dayStartLiteral(dia.addDays(1))));
    faixa.open();
    ASSERT_EQ(faixa.rowCount(), static_cast<int>(std::size(formas)));
    for (int r = 0; r < faixa.rowCount(); ++r) {
        EXPECT_EQ(faixa.result().at(r, 0).toInt(), r + 1);
        EXPECT_EQ(faixa.result().at(r, 1).toDateTime().date(), dia) << formas[r];
    }
}

TEST_P(DatabaseLayer, TransactionsCommitRollBackAndReport) {
    EXPECT_FALSE(conn_->inTransaction());
    {
        db::Transaction t(*conn_);
        EXPECT_TRUE(conn_->inTransaction());
        Query(*conn_, QStringLiteral("insert into pesagem (id) values (1)")).exec();
    } // not committed: rolled back
    EXPECT_FALSE(conn_->inTransaction());
    EXPECT_EQ(count(), 0);
    {
        db::Transaction t(*conn_);
        Query(*conn_, QStringLiteral("insert into pesagem (id) values (2)")).exec();
        t.commit();
    }
    EXPECT_EQ(count(), 1);
    conn_->begin();
    Query(*conn_, QStringLiteral("insert into pesagem (id) values (3)")).exec();
    conn_->rollback();
    EXPECT_EQ(count(), 1);
}

TEST_P(DatabaseLayer, ErrorsCarryTheServerMessage) {
    try {
        Query(*conn_, QStringLiteral("select * from tabela_inexistente")).open();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("tabela_inexistente"))) << e.message().toStdString();
    }
    Query(*conn_, QStringLiteral("insert into pesagem (id) values (7)")).exec();
    try {
        Query(*conn_, QStringLiteral("insert into pesagem (id) values (7)")).exec();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_FALSE(e.message().isEmpty());
        EXPECT_FALSE(e.sqlState().isEmpty());
    }
}

// A value bound at a position the statement does not have is an error, not dropped. (PostgreSQL
// takes a typed value past the statement's last marker as an unused parameter; position 0 fails on
// both.)
TEST_P(DatabaseLayer, BindOutsideTheStatementsParametersFails) {
    const QString sql =
        QStringLiteral("select ") + conn_->dialect().placeholder(1) + QStringLiteral(" + 1 n");
    std::vector<int> outside{0, -1};
    if (GetParam() == Backend::SQLite)
        outside.insert(outside.end(), {2, 40});
    for (const int index : outside) {
        std::unique_ptr<db::Statement> statement = conn_->prepare(sql);
        statement->bind(1, 1);
        EXPECT_THROW(statement->bind(index, 5), db::Error) << index;
    }
}

// A statement run again and again gives the values of its latest binds, also when a parameter
// changes type between runs (a statement prepared for an integer then given a fraction).
TEST_P(DatabaseLayer, RerunStatementFollowsItsBinds) {
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, peso) values (:id, :peso)"));
    for (int id = 1; id <= 4; ++id)
        insert.bind(u"id", id).bind(u"peso", 10.5 * id).exec();
    struct Case {
        Value minimo;
        qint64 expected;
    };
    Query q(*conn_, QStringLiteral("select count(*) n from pesagem where peso > :minimo"));
    for (const Case& c : {Case{Value(0), 4}, Case{Value(21), 2}, Case{Value(20.75), 3}, Case{Value(42.0), 0},
                          Case{Value(QStringLiteral("31.5")), 1}, Case{Value(10), 4}, Case{Value(), 0}}) {
        q.bind(u"minimo", c.minimo).open();
        EXPECT_EQ(q.first(u"n").toInt(), c.expected) << c.minimo.toString().toStdString();
    }
}

// A statement keeps the values it was given: a value bound again unchanged, the values cleared and
// bound again, and values carried over to a new text each select what they say.
TEST_P(DatabaseLayer, ValuesBoundAgainClearedOrCarriedOverSelectWhatTheySay) {
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, peso) values (:id, :peso)"));
    for (int id = 1; id <= 4; ++id)
        insert.bind(u"id", id).bind(u"peso", 10.5 * id).exec();
    Query q(*conn_, QStringLiteral("select count(*) n from pesagem where peso > :minimo"));
    const auto count = [&q] {
        q.open();
        return q.first(u"n").toInt();
    };
    q.bind(u"minimo", 21);
    EXPECT_EQ(count(), 2);
    q.bind(u"minimo", 21);
    EXPECT_EQ(count(), 2);
    q.clearBindings();
    EXPECT_EQ(count(), 0); // compared with null
    q.bind(u":MINIMO", 21);
    EXPECT_EQ(count(), 2);
    q.setSql(QStringLiteral("select count(*) n from pesagem where peso >= :minimo"));
    EXPECT_EQ(count(), 3);
    q.bind(u"minimo", -0.0);
    EXPECT_EQ(count(), 4);
    q.bind(u"minimo", 0.0);
    EXPECT_EQ(count(), 4);
    q.bind(u"minimo", QStringLiteral("42"));
    EXPECT_EQ(count(), 1);
}

// A select run again gives the rows of its latest run only, over the storage of the run before: more
// rows, fewer, none, a column null where it held a value, and a run that fails after its first row
// (which leaves no rows at all).
TEST_P(DatabaseLayer, RerunSelectGivesOnlyItsLatestRows) {
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, peso, nome) values (:id, :peso, :nome)"));
    insert.bind(u"id", 1).bind(u"peso", 10.5).bind(u"nome", QStringLiteral("A")).exec();
    insert.bind(u"id", 2).bind(u"peso", Value()).bind(u"nome", QStringLiteral("B")).exec();
    insert.bind(u"id", 3).bind(u"peso", Value()).bind(u"nome", Value()).exec();
    const bool lite = GetParam() == Backend::SQLite;
    struct Case {
        qint64 from;
        std::vector<qint64> ids;
        Type pesoType, nomeType; // SQLite: the type of the values read (null when none is set)
    };
    Query q(*conn_, QStringLiteral("select id, peso, nome from pesagem where id >= :de order by id"));
    for (const Case& c : {Case{1, {1, 2, 3}, Type::Float, Type::Text}, Case{3, {3}, Type::Null, Type::Null},
                          Case{2, {2, 3}, Type::Null, Type::Text}, Case{4, {}, Type::Null, Type::Null},
                          Case{1, {1, 2, 3}, Type::Float, Type::Text}}) {
        SCOPED_TRACE(c.from);
        q.bind(u"de", c.from).open();
        ASSERT_EQ(q.rowCount(), static_cast<int>(c.ids.size()));
        ASSERT_EQ(q.result().columnCount(), 3);
        EXPECT_EQ(q.result().columns()[2].name.toLower(), "nome");
        for (int r = 0; r < q.rowCount(); ++r) {
            const qint64 id = c.ids[static_cast<size_t>(r)];
            EXPECT_EQ(q.result().at(r, 0).toInt(), id);
            EXPECT_EQ(q.result().at(r, u"peso").isNull(), id != 1) << id;
            EXPECT_EQ(q.result().at(r, u"nome").toString(), id == 1 ? "A" : id == 2 ? "B" : "") << id;
            EXPECT_EQ(q.result().at(r, u"nome").isNull(), id == 3) << id;
        }
        if (lite) {
            EXPECT_EQ(q.result().columns()[1].type, c.pesoType);
            EXPECT_EQ(q.result().columns()[2].type, c.nomeType);
        }
    }

    // abs() of the lowest integer overflows: with x two above it, the run fails at its second row.
    Query failing(*conn_, QStringLiteral("select id, abs(:x - id) v from pesagem order by id"));
    failing.bind(u"x", 0).open();
    ASSERT_EQ(failing.rowCount(), 3);
    failing.bind(u"x", std::numeric_limits<qint64>::min() + 2);
    EXPECT_THROW(failing.open(), db::Error);
    EXPECT_FALSE(failing.isOpen());
    EXPECT_EQ(failing.rowCount(), 0);
    EXPECT_EQ(failing.result().columnCount(), 0);
    failing.bind(u"x", 10).open();
    ASSERT_EQ(failing.rowCount(), 3);
    EXPECT_EQ(failing.result().at(2, u"v").toInt(), 7);
}

// A select run again writes its rows over those of the run before: the values and copies a caller
// took from earlier runs keep what they read, while the rerun gives its own texts (longer, shorter,
// empty, null, other scripts).
TEST_P(DatabaseLayer, RerunSelectLeavesWhatWasTakenFromEarlierRuns) {
    const std::vector<QString> nomes = {QStringLiteral("meia carcaça 1"),
                                        QStringLiteral("meia carcaça 10"),
                                        QStringLiteral("A"),
                                        QString(),
                                        QStringLiteral("Ωμέγα"),
                                        QStringLiteral("€ 10 🐄"),
                                        QStringLiteral("meia carcaça 2"),
                                        QString(40, QLatin1Char('x')),
                                        QStringLiteral("ç")};
    Query insert(*conn_, QStringLiteral("insert into pesagem (id, nome) values (:id, :nome)"));
    for (size_t i = 0; i < nomes.size(); ++i)
        insert.bind(u"id", static_cast<qint64>(i))
            .bind(u"nome", nomes[i].isNull() ? Value() : Value(nomes[i]))
            .exec();
    Query q(*conn_, QStringLiteral("select nome from pesagem where id = :id"));
    std::vector<QString> texts;
    std::vector<Value> values;
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < nomes.size(); ++i) {
            q.bind(u"id", static_cast<qint64>(i)).open();
            ASSERT_EQ(q.rowCount(), 1);
            EXPECT_EQ(q.first(u"nome").toString(), nomes[i]) << i;
            EXPECT_EQ(q.first(u"nome").isNull(), nomes[i].isNull()) << i;
            if (round == 0) {
                texts.push_back(q.first(u"nome").toString());
                values.push_back(q.first(u"nome"));
            }
        }
    for (size_t i = 0; i < nomes.size(); ++i) {
        EXPECT_EQ(texts[i], nomes[i]) << i;
        EXPECT_EQ(values[i].toString(), nomes[i]) << i;
    }
}

TEST_P(DatabaseLayer, AdoptionEntryTakesTheBackendAndTheNativeHandle) {
    std::unique_ptr<db::Connection> adopted = db::Connection::adopt(GetParam(), conn_->nativeHandle());
    EXPECT_EQ(adopted->backend(), GetParam());
    EXPECT_FALSE(adopted->ownsHandle());
    Query q(*adopted, QStringLiteral("select count(*) n from pesagem"));
    q.open();
    EXPECT_EQ(q.first(u"n").toInt(), 0);
    EXPECT_THROW(db::Connection::adopt(GetParam(), nullptr), db::Error);
}

TEST_P(DatabaseLayer, AdoptedHandleSeesHostStateAndIsNeverClosed) {
    // The host's connection, with an uncommitted change in its transaction.
    conn_->begin();
    Query(*conn_, QStringLiteral("insert into pesagem (id, nome) values (10, 'host')")).exec();
    {
        std::unique_ptr<db::Connection> adopted =
            GetParam() == Backend::SQLite
                ? db::Connection::adopt(static_cast<sqlite3*>(conn_->nativeHandle()))
                : db::Connection::adopt(static_cast<pg_conn*>(conn_->nativeHandle()));
        EXPECT_FALSE(adopted->ownsHandle());
        EXPECT_TRUE(adopted->inTransaction());
        Query q(*adopted, QStringLiteral("select nome from pesagem where id = :id"));
        q.bind(u"id", 10).open();
        ASSERT_EQ(q.rowCount(), 1);
        EXPECT_EQ(q.first(u"nome").toString(), "host");
    }
    // Releasing the library's connection left the host's usable.
    conn_->commit();
    EXPECT_EQ(count(), 1);
}

// Selects read ahead together: on the server all at once (so their rows are those of that moment,
// however the table changes before their open()), on SQLite each at its open(). Each query's open()
// then gives its own rows; one that fails fails at its own open(), and those after it run at theirs;
// a value bound anew after the read-ahead is read anew; rows no open() took are gone at the end of
// the scope; inside a transaction every query runs at its open() and sees the transaction's work.
// Directly on a connection and through the database object that several threads share.
TEST_P(DatabaseLayer, ReadAheadGivesEachOpenItsOwnRowsOfThatMoment) {
    Database database(QStringLiteral("leitura_antecipada"));
    database.setHandle(GetParam(), conn_->nativeHandle());
    const bool server = GetParam() == Backend::PostgreSQL;
    for (db::Connection* c : {conn_.get(), &database.connection()}) {
        SCOPED_TRACE(c == conn_.get() ? "connection" : "database object");
        Query(*c, QStringLiteral("delete from pesagem")).exec();
        Query insert(*c, QStringLiteral("insert into pesagem (id, peso, nome) values (:id, :peso, :nome)"));
        for (int id = 1; id <= 4; ++id)
            insert.bind(u"id", id)
                .bind(u"peso", 10.5 * id)
                .bind(u"nome", QStringLiteral("N%1").arg(id))
                .exec();
        Query rename(*c, QStringLiteral("update pesagem set nome = :nome where id = 2"));
        Query heavier(*c, QStringLiteral("select count(*) n from pesagem where peso > :minimo"));
        Query name(*c, QStringLiteral("select nome from pesagem where id = :id"));
        Query failing(*c, QStringLiteral("select abs(:x) n")); // the lowest integer has no absolute value
        heavier.bind(u"minimo", 21);
        name.bind(u"id", 2);
        failing.bind(u"x", 1);
        for (int run = 0; run < 2; ++run) // what the statements are once a routine has run a few times
            for (Query* q : {&heavier, &name, &failing}) {
                q->open();
                q->close();
            }
        failing.bind(u"x", std::numeric_limits<qint64>::min());

        {
            const db::ReadAhead together{&heavier, &name, &failing};
            insert.bind(u"id", 5).bind(u"peso", 100.0).bind(u"nome", QStringLiteral("N5")).exec();
            rename.bind(u"nome", QStringLiteral("B")).exec();
            heavier.open();
            EXPECT_EQ(heavier.first(u"n").toInt(), server ? 2 : 3);
            name.open();
            EXPECT_EQ(name.first(u"nome").toString(), server ? "N2" : "B");
            EXPECT_THROW(failing.open(), db::Error);
            EXPECT_TRUE(failing.isEmpty());
        }
        {
            // One that fails in the middle: those after it run at their open().
            const db::ReadAhead together{&name, &failing, &heavier};
            rename.bind(u"nome", QStringLiteral("B2")).exec();
            insert.bind(u"id", 6).bind(u"peso", 60.0).bind(u"nome", QStringLiteral("N6")).exec();
            name.open();
            EXPECT_EQ(name.first(u"nome").toString(), server ? "B" : "B2");
            EXPECT_THROW(failing.open(), db::Error);
            heavier.open();
            EXPECT_EQ(heavier.first(u"n").toInt(), 4);
        }
        {
            const db::ReadAhead together{&heavier, &name};
            heavier.bind(u"minimo", 50).open();
            EXPECT_EQ(heavier.first(u"n").toInt(), 2);
        } // name's rows read ahead were never opened
        rename.bind(u"nome", QStringLiteral("C")).exec();
        name.open();
        EXPECT_EQ(name.first(u"nome").toString(), "C");

        db::Transaction transaction(*c);
        {
            const db::ReadAhead together{&heavier, &name};
            rename.bind(u"nome", QStringLiteral("D")).exec();
            name.open();
            EXPECT_EQ(name.first(u"nome").toString(), "D");
        }
        transaction.rollback();
        name.open();
        EXPECT_EQ(name.first(u"nome").toString(), "C");
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseLayer, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// SQLite prepares a statement again when the schema changes under it: a kept "select *" gives the
// column added since its last run, and a column's new name.
TEST(SqliteStatements, SelectStarFollowsAColumnAddedOrRenamed) {
    testsupport::ScratchDatabase lite(Backend::SQLite);
    auto c = lite.open();
    c->executeScript(QStringLiteral("CREATE TABLE lote (numero INTEGER); INSERT INTO lote VALUES (7)"));
    Query q(*c, QStringLiteral("select * from lote"));
    q.open();
    ASSERT_EQ(q.result().columnCount(), 1);
    c->executeScript(QStringLiteral("ALTER TABLE lote ADD COLUMN abate TIMESTAMP; "
                                    "UPDATE lote SET abate = '2026-09-06 10:30:00'"));
    q.open();
    ASSERT_EQ(q.result().columnCount(), 2);
    ASSERT_EQ(q.rowCount(), 1);
    EXPECT_EQ(q.result().columns()[1].name, "abate");
    EXPECT_EQ(q.first(u"abate").type(), Type::DateTime);
    EXPECT_EQ(q.first(u"numero").toInt(), 7);
    c->executeScript(QStringLiteral("ALTER TABLE lote RENAME COLUMN numero TO codigo"));
    q.open();
    ASSERT_EQ(q.result().columnCount(), 2);
    EXPECT_EQ(q.result().columns()[0].name, "codigo");
    EXPECT_EQ(q.first(u"codigo").toInt(), 7);
}

// A column of SQLite holds any type from row to row: a select run again over rows of other types
// gives each value its own type, whatever the row held in the run before; text as the bytes stored
// read (malformed UTF-8 and blobs as QString::fromUtf8 reads them).
TEST(SqliteStatements, RerunSelectGivesEachValueItsOwnType) {
    testsupport::ScratchDatabase lite(Backend::SQLite);
    auto c = lite.open();
    c->executeScript(QStringLiteral("CREATE TABLE misto (id INTEGER PRIMARY KEY, v, quando TIMESTAMP)"));
    struct Case {
        const char* literal; // SQL literal of v
        Type type;
        Value value;
    };
    const QDateTime dia(QDate(2026, 9, 6), QTime(10, 30));
    const Case cases[] = {
        {"7", Type::Integer, Value(7)},
        {"'meia carcaça 1'", Type::Text, Value(QStringLiteral("meia carcaça 1"))},
        {"2.5", Type::Float, Value(2.5)},
        {"NULL", Type::Null, Value()},
        {"'abc'", Type::Text, Value(QStringLiteral("abc"))},
        {"'2026-09-06 10:30:00'", Type::DateTime, Value(dia)},
        {"'ç'", Type::Text, Value(QStringLiteral("ç"))},
        {"-3", Type::Integer, Value(-3)},
        {"CAST(x'6361C3A7C3' AS TEXT)", Type::Text, Value(QString::fromUtf8("ca\xC3\xA7\xC3"))},
        {"CAST(x'C080ED' AS TEXT)", Type::Text, Value(QString::fromUtf8("\xC0\x80\xED"))},
        {"x'C3A7612062'", Type::Text,
         Value(QString::fromUtf8("\xC3\xA7"
                                 "a b"))},
        {"x''", Type::Text, Value(QString::fromUtf8(QByteArray()))},
        {"CAST(x'610062' AS TEXT)", Type::Text, Value(QString::fromUtf8(QByteArray("a\0b", 3)))},
        {"0.0", Type::Float, Value(0.0)},
    };
    // The date-time column alternates between a date and nothing.
    const auto dated = [](int id) { return id % 2 == 0; };
    const int n = static_cast<int>(std::size(cases));
    for (int id = 0; id < n; ++id)
        c->executeScript(QStringLiteral("INSERT INTO misto VALUES (%1, %2, %3)")
                             .arg(QString::number(id), QString::fromUtf8(cases[id].literal),
                                  dated(id) ? QStringLiteral("'2026-09-06'") : QStringLiteral("NULL")));
    Query q(*c, QStringLiteral("select v, quando from misto where id = :id"));
    for (int round = 0; round < 2; ++round)
        for (int id = 0; id < n; ++id) {
            const Case& k = cases[id];
            SCOPED_TRACE(k.literal);
            q.bind(u"id", id).open();
            ASSERT_EQ(q.rowCount(), 1);
            EXPECT_EQ(q.first(u"v").type(), k.type);
            EXPECT_EQ(q.first(u"v"), k.value);
            EXPECT_EQ(q.result().columns()[0].type, k.type);
            EXPECT_EQ(q.first(u"quando"),
                      dated(id) ? Value(QDateTime(QDate(2026, 9, 6), QTime(0, 0))) : Value());
        }
}

// A query made on a database object keeps working when the object moves to the other backend, before
// or after its first run: its text is parsed again for the new dialect's markers.
TEST(DatabaseObject, QueryFollowsTheObjectToTheOtherBackend) {
    PESAGEM_REQUIRE_BACKEND(Backend::PostgreSQL);
    testsupport::ScratchDatabase lite(Backend::SQLite);
    testsupport::ScratchDatabase pg(Backend::PostgreSQL);
    const auto paramsOf = [](const testsupport::ScratchDatabase& d) {
        return QStringList{QStringLiteral("SERVER NAME=") +
                           d.parameters().value(QStringLiteral("SERVER NAME"))};
    };
    Database database;
    database.setParams(paramsOf(lite));
    Query q(database.connection(), QStringLiteral("select :a + 1 n, :a n2"));
    q.bind(u"a", 41);
    database.setParams(paramsOf(pg));
    database.setBackend(Backend::PostgreSQL); // not yet logged in: parsed for SQLite, run on PostgreSQL
    q.open();
    EXPECT_EQ(q.first(u"n").toInt(), 42);
    EXPECT_TRUE(database.connected());

    database.setParams(paramsOf(lite));
    database.setBackend(Backend::SQLite);
    q.open();
    EXPECT_EQ(q.first(u"n").toInt(), 42);
}

// A database object told to adopt a null handle of the other backend has already switched dialect:
// a query parsed before must not keep the old backend's markers when the object then logs in by
// itself on the new backend.
TEST(DatabaseObject, NullHandleOfTheOtherBackendStillSwitchesTheDialect) {
    PESAGEM_REQUIRE_BACKEND(Backend::PostgreSQL);
    testsupport::ScratchDatabase pg(Backend::PostgreSQL);
    Database database; // SQLite until told otherwise
    database.setParams(
        {QStringLiteral("SERVER NAME=") + pg.parameters().value(QStringLiteral("SERVER NAME"))});
    Query q(database.connection(), QStringLiteral("select :a + 1 n"));
    q.bind(u"a", 41);
    const quint64 before = database.connection().generation();
    EXPECT_THROW(database.setHandle(Backend::PostgreSQL, nullptr), db::Error);
    EXPECT_EQ(database.backend(), Backend::PostgreSQL);
    EXPECT_NE(database.connection().generation(), before);
    q.open();
    EXPECT_EQ(q.first(u"n").toInt(), 42);
}

// Statements run more than once are prepared on the server once and released when their query goes;
// several connection objects on one host handle keep their statements apart.
TEST(PostgresStatements, PreparedOnceReleasedWhenGoneAndKeptApartPerObject) {
    PESAGEM_REQUIRE_BACKEND(Backend::PostgreSQL);
    testsupport::ScratchDatabase database(Backend::PostgreSQL);
    auto host = database.open();
    const auto prepared = [&] {
        Query q(*host,
                QStringLiteral("select count(*) n from pg_prepared_statements where name like 'pesagem%'"));
        q.open();
        return q.first(u"n").toInt();
    };
    {
        auto first = db::Connection::adopt(Backend::PostgreSQL, host->nativeHandle());
        auto second = db::Connection::adopt(Backend::PostgreSQL, host->nativeHandle());
        Query a(*first, QStringLiteral("select :v + 1 n"));
        Query b(*second, QStringLiteral("select :v + 2 n"));
        Query once(*first, QStringLiteral("select :v + 3 n"));
        once.bind(u"v", 0).open();
        for (int i = 0; i < 5; ++i) {
            a.bind(u"v", i).open();
            b.bind(u"v", i).open();
            EXPECT_EQ(a.first(u"n").toInt(), i + 1);
            EXPECT_EQ(b.first(u"n").toInt(), i + 2);
        }
        EXPECT_EQ(prepared(), 2); // one each for a and b; none for the queries run once
        // A failed transaction: the server refuses everything until it ends, the statement included.
        first->begin();
        EXPECT_THROW(Query(*first, QStringLiteral("select * from tabela_inexistente")).open(), db::Error);
        EXPECT_THROW(a.bind(u"v", 1).open(), db::Error);
        first->rollback();
        a.bind(u"v", 7).open();
        EXPECT_EQ(a.first(u"n").toInt(), 8);
    }
    // The objects on the borrowed handle are gone: their statements left with them.
    EXPECT_EQ(prepared(), 0);

    // A query that outlives the object it ran on (a database object re-attached to another handle)
    // leaves nothing prepared on the host's session either.
    {
        auto borrowed = db::Connection::adopt(Backend::PostgreSQL, host->nativeHandle());
        Query survivor(*borrowed, QStringLiteral("select :v + 4 n"));
        survivor.bind(u"v", 1).open();
        survivor.bind(u"v", 2).open();
        EXPECT_EQ(prepared(), 1);
        borrowed.reset();
        EXPECT_EQ(prepared(), 0);
    }

    // The host releases every prepared statement of its session: a query keeps working.
    Query q(*host, QStringLiteral("select :v * 2 n"));
    for (int i = 1; i <= 3; ++i) {
        q.bind(u"v", i).open();
        EXPECT_EQ(q.first(u"n").toInt(), 2 * i);
        host->executeScript(QStringLiteral("DEALLOCATE ALL"));
    }
}

} // namespace
