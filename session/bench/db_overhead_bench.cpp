// Cost of the database layer over the native client API: the same named-parameter select (an id
// bound as an integer, one row of an integer, a float and a text) run through db::Query and through
// sqlite3 / libpq directly, each side preparing its statement once. The two sides take turns over
// several rounds (which one goes first alternates), so the machine's noise falls on both alike; each
// round gives one ratio layer / native, and the median ratio is printed with its spread.
//
//   bench_db_overhead [selects per round] [rounds]
//
// Both sides hand the row to the program the way a Qt program uses it: the weight as a double and
// the name as a QString. PostgreSQL needs PESAGEM_PG_ADMIN (see scripts/pg_cluster.sh).

#include "db/query.h"
#include "testsupport/scratch_database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 1000;
const char* const kNativeSqlite = "select id, peso, nome from pesagem where id = ?1 and peso > ?2";
const char* const kNativePostgres = "select id, peso, nome from pesagem where id = $1 and peso > $2";
const QString kSelect =
    QStringLiteral("select id, peso, nome from pesagem where id = :id and peso > :minimo");

// What each side leaves for the program; summed so that no work can be optimised away.
struct Sink {
    double total = 0;
    void take(qint64 id, double peso, const QString& nome) {
        total += static_cast<double>(id) + peso + static_cast<double>(nome.size());
    }
};

void fill(db::Connection& c, bool pg) {
    c.executeScript(QStringLiteral("CREATE TABLE pesagem (id %1 PRIMARY KEY, peso %2, nome VARCHAR(40))")
                        .arg(pg ? "bigint" : "INTEGER", pg ? "double precision" : "REAL"));
    db::Transaction t(c);
    db::Query insert(c, QStringLiteral("insert into pesagem values (:id, :peso, :nome)"));
    for (int i = 0; i < kRows; ++i)
        insert.bind(u"id", i)
            .bind(u"peso", 100.0 + i / 8.0)
            .bind(u"nome", QStringLiteral("meia carcaça %1").arg(i))
            .exec();
    t.commit();
}

// One side of the comparison: runs `count` selects starting at id `first`.
using Side = std::function<void(int first, int count)>;

Side layerSide(db::Connection& c, Sink& sink) {
    auto q = std::make_shared<db::Query>(c, kSelect);
    return [q, &sink](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            q->bind(u"id", i % kRows).bind(u"minimo", 0.0);
            q->open();
            const db::ResultSet& r = q->result();
            sink.take(r.at(0, 0).toInt(), r.at(0, 1).toDouble(), r.at(0, 2).toString());
        }
    };
}

struct SqliteStatement {
    sqlite3_stmt* stmt = nullptr;
    ~SqliteStatement() { sqlite3_finalize(stmt); }
};

Side nativeSqliteSide(sqlite3* db, Sink& sink) {
    auto s = std::make_shared<SqliteStatement>();
    if (sqlite3_prepare_v2(db, kNativeSqlite, -1, &s->stmt, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    return [s, &sink](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            sqlite3_reset(s->stmt);
            sqlite3_bind_int64(s->stmt, 1, i % kRows);
            sqlite3_bind_double(s->stmt, 2, 0.0);
            while (sqlite3_step(s->stmt) == SQLITE_ROW)
                sink.take(sqlite3_column_int64(s->stmt, 0), sqlite3_column_double(s->stmt, 1),
                          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s->stmt, 2)),
                                            sqlite3_column_bytes(s->stmt, 2)));
        }
    };
}

Side nativePostgresSide(PGconn* conn, Sink& sink) {
    const Oid types[2] = {20, 701};
    PGresult* prepared = PQprepare(conn, "bench_native", kNativePostgres, 2, types);
    if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
        std::fprintf(stderr, "prepare: %s\n", PQerrorMessage(conn));
        std::exit(1);
    }
    PQclear(prepared);
    return [conn, &sink](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const std::string id = std::to_string(i % kRows);
            const char* values[2] = {id.c_str(), "0"};
            PGresult* r = PQexecPrepared(conn, "bench_native", 2, values, nullptr, nullptr, 0);
            if (PQntuples(r) > 0)
                sink.take(std::strtoll(PQgetvalue(r, 0, 0), nullptr, 10),
                          std::strtod(PQgetvalue(r, 0, 1), nullptr),
                          QString::fromUtf8(PQgetvalue(r, 0, 2), PQgetlength(r, 0, 2)));
            PQclear(r);
        }
    };
}

double seconds(const Side& side, int first, int count) {
    const auto start = std::chrono::steady_clock::now();
    side(first, count);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Interleaves the two sides over `rounds` rounds and prints the per-select times and the ratios.
void compare(const char* backend, const Side& layer, const Side& native, int perRound, int rounds) {
    layer(0, perRound / 10 + 1); // warm-up: statements prepared, caches filled
    native(0, perRound / 10 + 1);
    std::vector<double> layerNs, nativeNs, ratios;
    for (int round = 0; round < rounds; ++round) {
        const int first = round * perRound;
        double l = 0, n = 0;
        if (round % 2 == 0) {
            l = seconds(layer, first, perRound);
            n = seconds(native, first, perRound);
        } else {
            n = seconds(native, first, perRound);
            l = seconds(layer, first, perRound);
        }
        layerNs.push_back(l * 1e9 / perRound);
        nativeNs.push_back(n * 1e9 / perRound);
        ratios.push_back(l / n);
    }
    std::vector<double> sorted = ratios;
    std::sort(sorted.begin(), sorted.end());
    const double q1 = sorted[sorted.size() / 4];
    const double q3 = sorted[(sorted.size() * 3) / 4];
    std::printf("%-10s layer %8.0f ns/select  native %8.0f ns/select  ratio median %.3f  "
                "(quartiles %.3f-%.3f, range %.3f-%.3f, %d rounds of %d)\n",
                backend, median(layerNs), median(nativeNs), median(ratios), q1, q3, sorted.front(),
                sorted.back(), rounds, perRound);
}

} // namespace

int main(int argc, char** argv) {
    const int perRound = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    if (perRound <= 0 || rounds <= 0) {
        std::fprintf(stderr, "usage: %s [selects per round] [rounds]\n", argv[0]);
        return 2;
    }
    Sink sink;
    {
        testsupport::ScratchDatabase scratch(db::Backend::SQLite);
        auto c = scratch.open();
        fill(*c, false);
        const Side layer = layerSide(*c, sink);
        const Side native = nativeSqliteSide(static_cast<sqlite3*>(c->nativeHandle()), sink);
        // Each select on its own (the file is locked and checked for changes every time), and all of
        // them inside one read transaction, where only the work of the select itself remains.
        compare("SQLite", layer, native, perRound, rounds);
        c->begin();
        compare("SQLite/txn", layer, native, perRound, rounds);
        c->rollback();
    }
    if (!testsupport::postgresAvailable()) {
        std::printf("PostgreSQL skipped: PESAGEM_PG_ADMIN is not set\n");
        return 0;
    }
    {
        testsupport::ScratchDatabase scratch(db::Backend::PostgreSQL);
        auto c = scratch.open();
        fill(*c, true);
        // A round trip to the server costs far more than a select in SQLite: fewer selects per round.
        compare("PostgreSQL", layerSide(*c, sink),
                nativePostgresSide(static_cast<PGconn*>(c->nativeHandle()), sink), std::max(1, perRound / 10),
                rounds);
    }
    return sink.total < 0 ? 1 : 0;
}
